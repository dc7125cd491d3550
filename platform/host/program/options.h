// The command line of kestrane-host, which ./run hands over once it has checked it: `Options::Usage`.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace host {

// A path that was not given is empty.
struct Options {
  static constexpr std::string_view Usage =
      "kestrane-host [shell | setup | --image FILE] [--volume DIR]... [--script FILE] [--state DIR] [--tftp DIR]";

  // Throws std::invalid_argument.
  static Options Parse(std::span<char*> Arguments);

  bool IsHelpWanted = false;  // with --help, and then nothing else is read
  std::filesystem::path Application;
  std::vector<std::filesystem::path> Volumes;
  std::filesystem::path Script;
  std::filesystem::path State;
  std::filesystem::path Tftp;
};

}  // namespace host
