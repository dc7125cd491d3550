// cd: shows or changes the current directory, always within the current file system.
#include "shell/commands/file/commands.h"
#include "shell/commands/file/paths.h"
#include "shell/commands/file/resolved_path.h"
#include "shell/framework/file.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "cd.man"
};

bool CdIsCurrentFileSystem(std::u16string_view Path, std::u16string_view Current) {
  return !Path.contains(u':') || !FindCaseInsensitiveMismatch(Path, Current, Current.find(u':') + 1);
}

// To cd, unlike the other commands, FS0:tools lies in the current directory.
Result<String> CdReplaceDriveWithCwd(std::u16string_view Path, std::u16string_view Current) {
  const std::u16string_view Rest = Path.substr(Path.find(u':') + 1);
  if (Rest.starts_with(u'\\') || Rest.starts_with(u'/')) {
    return String::Copy(Path);
  }
  return String::Join({Current, u"\\", Rest});
}

SHELL_STATUS ChangeDirectory(Invocation& Call, ZStringView Argument, ZStringView Current) {
  const String Typed = TRY(StripQuotes(Argument));
  if (!CdIsCurrentFileSystem(Typed, Current)) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::NoMapping);
  }
  const ResolvedPath Target = TRY(ResolvedPath::Of(TRY(CdReplaceDriveWithCwd(Typed, Current))));
  const String Drive = TRY(String::Copy(Target.Mapping()));
  if (const EFI_STATUS Status = ShellLibPathIsDirectory(Target.Text()); IsError(Status)) {
    return Status == EFI_OUT_OF_RESOURCES ? SHELL_OUT_OF_RESOURCES
                                          : Call.Fail(SHELL_NOT_FOUND, Msg::NotADirectory, Target.Text());
  }
  if (IsError(ShellLibSetCurrentDir(Target.OnVolume(), Drive))) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::DirectoryNotFound, Target.Text());
  }
  Call.Print(Msg::CurrentDirectory, ShellLibCurrentDir(Drive).value_or(Target.Text()));
  return SHELL_SUCCESS;
}

SHELL_STATUS CdCommandHandler(Invocation& Call) {
  // After an unknown flag, it goes on as if there were no argument.
  const SHELL_STATUS Parsed = Call.Parse();
  if (Parsed != SHELL_INVALID_PARAMETER) {
    TRY(Parsed);
    TRY(Call.Expect(AtMost(1)));
  }
  const std::optional<ZStringView> Current = ShellLibCurrentDir();
  if (!Current) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::NoCurrentDirectory);
  }
  if (Parsed == SHELL_SUCCESS && !Call.Arguments().empty()) {
    return ChangeDirectory(Call, Call.Arguments().front(), *Current);
  }
  Call.Print(Msg::CurrentDirectory, *Current);
  return Parsed;
}

}  // namespace

constexpr CommandDescription CdCommand{
    .Name = u"cd",
    .Handler = CdCommandHandler,
    .Help = {Msg::CdPage, Page},
    .ParseFirst = false,
};

}  // namespace shell::file
