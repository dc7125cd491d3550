// mkdir: makes directories.
#include "shell/commands/file/commands.h"
#include "shell/framework/file.h"
#include "shell/framework/shortage.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "mkdir.man"
};

SHELL_STATUS MkDirCommandHandler(Invocation& Call) {
  for (const ZStringView Name : Call.Arguments()) {
    if (NoteShortage(ShellLibOpenByName(Name, OpenMode::ReadWrite))) {
      Call.Print(Msg::DirectoryExists, Name);
      return SHELL_INVALID_PARAMETER;
    }
    if (Result<ShellFile> Made = ShellLibMakeDirectory(Name); !Made || IsError(Made->Close())) {
      Call.Print(Msg::DirectoryNotMade, Name);
      return SHELL_ACCESS_DENIED;
    }
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription MkDirCommand{
    .Name = u"mkdir",
    .Handler = MkDirCommandHandler,
    .Help = {Msg::MkDirPage, Page},
    .Arguments = AtLeast(1),
};

}  // namespace shell::file
