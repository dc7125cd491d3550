// reset: restarts the machine or turns it off.
#include "base/debug.h"
#include "base/variable.h"
#include "shell/commands/file/commands.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "reset.man"
};

constexpr COMMAND_SWITCH Switches[] = {
    {u"-w", ArgSwitchValue}, {u"-s", ArgSwitchValue}, {u"-c", ArgSwitchValue}, {u"-fwui"}};

// Pairs a switch with the reset type it asks for. The handler uses the same row to look up the
// switch's value, which becomes the reset reason.
struct ResetKind {
  const CHAR16* Switch;
  EFI_RESET_TYPE Type;
};

// The first row is also the default when none of these switches is given, so the cold reset has to
// stay first.
constexpr ResetKind Kinds[] = {{u"-c", EfiResetCold}, {u"-w", EfiResetWarm}, {u"-s", EfiResetShutdown}};

// Firmware that does not offer its setup screens is reset all the same.
EFI_STATUS AskForFirmwareSetup() {
  const UINT64 Supported = TRY(ReadVariableAs<UINT64>(u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE));
  if ((Supported & EFI_OS_INDICATIONS_BOOT_TO_FW_UI) == 0) {
    return EFI_SUCCESS;
  }
  // An OsIndications that cannot be read counts as 0; otherwise the bits already set in it are
  // kept, because the write replaces the whole variable.
  const UINT64 Indications = OrEmpty(ReadVariableAs<UINT64>(u"OsIndications", EFI_GLOBAL_VARIABLE)) |
                             EFI_OS_INDICATIONS_BOOT_TO_FW_UI;
  return WriteVariable(u"OsIndications", EFI_GLOBAL_VARIABLE, PersistentVariable, BytesOf(Indications));
}

SHELL_STATUS ResetCommandHandler(Invocation& Call) {
  const auto IsGiven = [&](const ResetKind& Kind) { return Call.Has(Kind.Switch); };
  // -fwui is not in Kinds, so it may go with any one of the three, while -c with -w is refused.
  if (std::ranges::count_if(Kinds, IsGiven) > 1) {
    return Call.Refuse(Msg::TooManyArguments);
  }
  // The request has to be stored before the reset, since ResetSystem does not come back. If
  // storing it fails, the machine is not reset.
  if (Call.Has(u"-fwui") && IsError(AskForFirmwareSetup())) {
    return SHELL_UNSUPPORTED;
  }
  const ResetKind* Given = FindIf(Kinds, IsGiven);
  const ResetKind& Kind = Given != nullptr ? *Given : Kinds[0];
  const std::optional<ZStringView> Reason = Call.Value(Kind.Switch);
  const CHAR16* Data = Reason ? Reason->c_str() : nullptr;
  // Counted in bytes with the terminator, as ResetSystem expects: the reason "ab" gives 6.
  const UINTN Size = Reason ? Reason->BytesWithTerminator().size() : 0;
  if (Kind.Type == EfiResetShutdown && DebugCodeBlocksEnabled()) {
    Call.Print(u"Reset with %s (%d bytes)", Data, Size);
  }
  gRT->ResetSystem(Kind.Type, EFI_SUCCESS, Size, Data);
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription ResetCommand{
    .Name = u"reset",
    .Handler = ResetCommandHandler,
    .Help = {Msg::ResetPage, Page},
    .Switches = Switches,
    .Arguments = Exactly(0),
};

}  // namespace shell::file
