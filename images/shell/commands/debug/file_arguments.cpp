#include "shell/commands/debug/file_arguments.h"

#include "shell/commands/debug/messages.h"

namespace shell::debug {
namespace {

SHELL_STATUS RefuseDirectory(const Invocation& Call, ZStringView Name) {
  return ShellLibPathIsDirectory(Name) == EFI_SUCCESS ? Call.Refuse(Msg::DirectoryNotPermitted, Name)
                                                      : SHELL_SUCCESS;
}

// Some file systems cannot shrink a file, so one that stays too long is made anew.
EFI_STATUS ReplaceContents(ShellFile Output, ZStringView Name, ByteSpan Contents) {
  const auto IsTooLong = [&] { return Output.Size().value_or(UINT64_MAX) > Contents.size(); };
  if (IsTooLong() && (IsError(Output.Resize(Contents.size())) || IsTooLong())) {
    if (Output.Delete() != EFI_SUCCESS) {
      return EFI_DEVICE_ERROR;
    }
    Output = TRY(ShellLibOpenByName(Name, OpenMode::Create));
  }
  TRY(Output.WriteExactly(Contents));
  return Output.Close();
}

}  // namespace

Result<String> FindInputFile(const Invocation& Call, ZStringView Typed) {
  Result<String> Found = ShellLibFindInPath(Typed);
  if (StatusOf(Found) == EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
  }
  if (!Found) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::FileNotFound, Typed);
  }
  return Found;
}

Result<ShellFile> OpenFileArgument(const Invocation& Call, ZStringView Name, ZStringView Typed,
                                   OpenMode Mode) {
  Result<ShellFile> Opened = ShellLibOpenByName(Name, Mode);
  if (!Opened) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::CannotOpenFile, Typed);
  }
  return Opened;
}

Result<String> CheckInputAndOutput(const Invocation& Call) {
  // The search passes over directories, and "not found" would mislead.
  const ZStringView Typed = Call.Arguments()[0];
  const bool IsDirectory = ShellLibPathIsDirectory(Typed) == EFI_SUCCESS;
  String Input = TRY(IsDirectory ? String::Copy(Typed) : FindInputFile(Call, Typed));

  const SHELL_STATUS InputStatus = RefuseDirectory(Call, Input);
  TRY(RefuseDirectory(Call, Call.Arguments()[1]));
  TRY(InputStatus);
  return Input;
}

SHELL_STATUS WriteOutputFile(const Invocation& Call, ShellFile Output, ZStringView Name, ByteSpan Contents) {
  return IsError(ReplaceContents(std::move(Output), Name, Contents))
             ? Call.Fail(SHELL_DEVICE_ERROR, Msg::WriteError, Name)
             : SHELL_SUCCESS;
}

SHELL_STATUS ReportCodingFailure(const Invocation& Call, StringId Message, EFI_STATUS Status) {
  Call.Print(Message, Status);
  switch (Status) {
    case EFI_OUT_OF_RESOURCES: return SHELL_OUT_OF_RESOURCES;
    case EFI_ABORTED: return SHELL_ABORTED;
    default: return SHELL_DEVICE_ERROR;
  }
}

}  // namespace shell::debug
