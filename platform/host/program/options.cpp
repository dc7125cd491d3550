/*
 * Reads the words of the command line once from left to right, and checks the paths of folders and
 * scripts as they come. Mistakes are thrown as std::invalid_argument with a text for the user, and
 * main recognises them by that type.
 */
#include "host/program/options.h"

#include <utility>

#include "host/core/native_code.h"

namespace host {
namespace {

namespace fs = std::filesystem;

fs::path File(const fs::path& Path) {
  return fs::is_regular_file(Path) ? Path : throw std::invalid_argument("no such file: " + Path.string());
}

fs::path Folder(const fs::path& Path) {
  return fs::is_directory(Path) ? Path : throw std::invalid_argument("no such folder: " + Path.string());
}

// A folder that is made if need be.
fs::path FutureFolder(const fs::path& Path) {
  // A path where nothing exists passes, because VariableFile creates the folder.
  return !fs::exists(Path) || fs::is_directory(Path)
             ? Path
             : throw std::invalid_argument("not a folder: " + Path.string());
}

}  // namespace

Options Options::Parse(std::span<char*> Arguments) {
  Options Chosen{.Application = ImageFolder() / "Shell.efi"};
  bool IsApplicationNamed = false;
  for (auto Next = Arguments.begin(); Next != Arguments.end();) {
    const std::string Name = *Next++;
    // Moves Next past the value, so an option may call this only once. The next word is taken
    // whatever it looks like: in "--script --help", "--help" is the file name.
    const auto Value = [&]() -> fs::path {
      return Next != Arguments.end() ? *Next++ : throw std::invalid_argument(Name + " needs a value");
    };
    // A second application would quietly take the place of the first.
    const auto Application = [&](fs::path Path) {
      // exchange gives the old flag and sets it: in "setup shell" the first word gets false, the
      // second gets true and is refused.
      if (std::exchange(IsApplicationNamed, true)) {
        throw std::invalid_argument("one application at most: " + Name + "; usage: " + std::string(Usage));
      }
      return Path;
    };
    if (Name == "--help") {
      return {.IsHelpWanted = true};
    }
    if (Name == "shell" || Name == "setup") {
      Chosen.Application = Application(ImageFolder() / (Name == "shell" ? "Shell.efi" : "SetupApp.efi"));
    } else if (Name == "--image") {
      Chosen.Application = Application(Value());
    } else if (Name == "--volume") {
      Chosen.Volumes.push_back(Folder(Value()));
    } else if (Name == "--script") {
      Chosen.Script = File(Value());
    } else if (Name == "--state") {
      Chosen.State = FutureFolder(Value());
    } else if (Name == "--tftp") {
      Chosen.Tftp = Folder(Value());
    } else {
      throw std::invalid_argument("unknown option: " + Name + "; usage: " + std::string(Usage));
    }
  }
  // Checked after the loop so that the default is covered too, when no application was named.
  Chosen.Application = File(Chosen.Application);
  return Chosen;
}

}  // namespace host
