// ver: shows the versions of the shell and of the firmware.
#include "base/services.h"
#include "shell/commands/console/commands.h"
#include "shell/framework/binding.h"
#include "shell/framework/build_values.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "ver.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-s"}, {u"-terse"}, {u"-t"}, {u"-_pa"}};

SHELL_STATUS PrintVersions(const Invocation& Call) {
  const bool Terse = Call.Has(u"-terse") || Call.Has(u"-t");
  const UINT32 Major = gShellLibProtocol->MajorVersion;
  const UINT32 Minor = gShellLibProtocol->MinorVersion;
  if (Call.Has(u"-s")) {
    if (Terse) {
      return Call.Refuse(Msg::FlagsConflict, u"-t or -terse", u"-s");
    }
    Call.PrintAt(StartOfCursorRow(), Msg::BareVersion, Major, Minor);
    return SHELL_SUCCESS;
  }

  Call.PrintAt(StartOfCursorRow(), Msg::ShellVersion, SupportLevelName, Major, Minor);
  if (!Terse) {
    const UINT32 Revision = gST->Hdr.Revision;
    Call.Print(Msg::Supplier, SupplierText);
    Call.Print(Msg::FirmwareVersion, Revision >> 16, Revision & UINT16_MAX, gST->FirmwareVendor,
               gST->FirmwareRevision);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS VerCommandHandler(Invocation& Call) {
  const SHELL_STATUS Status = PrintVersions(Call);
  if (Call.Has(u"-_pa")) {
    Call.Print(u"%d\r\n", 8 * sizeof(UINTN));
  }
  return Status;
}

}  // namespace

constexpr CommandDescription VerCommand{
    .Name = u"ver",
    .Handler = VerCommandHandler,
    .Help = {Msg::VerPage, Page},
    .Switches = Switches,
    .Arguments = Exactly(0),
};

}  // namespace shell::console
