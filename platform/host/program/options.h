// The command line of kestrane-host, which ./run hands over once it has checked it:
//
//   [shell | setup | --image FILE] [--volume DIR]... [--script FILE] [--state DIR] [--tftp DIR]
#pragma once

#include <filesystem>
#include <span>
#include <vector>

namespace host {

// A path that was not given is empty.
struct Options {
  // Throws std::invalid_argument.
  static Options Parse(std::span<char*> Arguments);

  std::filesystem::path Application;
  std::vector<std::filesystem::path> Volumes;
  std::filesystem::path Script;
  std::filesystem::path State;
  std::filesystem::path Tftp;
};

}  // namespace host
