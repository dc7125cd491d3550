// setsize: cuts or extends files to a given size, and creates those that are missing.
#include "shell/commands/debug/commands.h"
#include "shell/framework/file.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "setsize.man"
};

Result<ShellFile> OpenOrCreate(ZStringView Name) {
  Result<ShellFile> Existing = ShellLibOpenByName(Name, OpenMode::ReadWrite);
  return Existing ? std::move(Existing) : ShellLibOpenByName(Name, OpenMode::Create);
}

SHELL_STATUS SetSizeCommandHandler(Invocation& Call) {
  const Result<UINT64> Size = ShellLibTextToUint64(Call.Arguments()[0]);
  if (!Size) {
    return Call.Refuse(Msg::SizeNotSpecified);
  }
  const std::span<const ZStringView> Names = Call.Arguments().subspan(1);
  for (const ZStringView& Name : Names) {
    const Result<ShellFile> Target = OpenOrCreate(Name);
    if (!Target) {
      return &Name == &Names.front() ? Call.Refuse(Msg::FileNotSpecified)
                                     : Call.Refuse(Msg::CannotOpenFile, Name);
    }
    const EFI_STATUS Status = Target->Resize(*Size);
    if (Status == EFI_VOLUME_FULL) {
      return Call.Fail(SHELL_VOLUME_FULL, Msg::VolumeFull);
    }
    if (IsError(Status)) {
      return Call.Refuse(Msg::CannotChangeSize, Name);
    }
    Call.Print(Msg::SizeChanged, Name);
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription SetSizeCommand{
    .Name = u"setsize",
    .Handler = SetSizeCommandHandler,
    .Help = {Msg::SetSizePage, Page},
    .Arguments = AtLeast(2),
};

}  // namespace shell::debug
