#include "shell/commands/driver/handle_facts.h"

#include "shell/framework/shortage.h"

namespace shell::driver {

bool IsDriver(EFI_HANDLE Handle) { return HasProtocol<EFI_DRIVER_BINDING_PROTOCOL>(Handle); }

bool OffersConfiguration(EFI_HANDLE Handle) {
  return HasProtocol<EFI_DRIVER_CONFIGURATION_PROTOCOL>(Handle) ||
         HasProtocol<EFI_DRIVER_CONFIGURATION2_PROTOCOL>(Handle);
}

bool OffersDiagnostics(EFI_HANDLE Handle) {
  return HasProtocol<EFI_DRIVER_DIAGNOSTICS_PROTOCOL>(Handle) ||
         HasProtocol<EFI_DRIVER_DIAGNOSTICS2_PROTOCOL>(Handle);
}

Handles DriversOf(EFI_HANDLE Controller) {
  return OrEmptyNoted(HandleParsingFindRelated(nullptr, Controller, ManagingDrivers));
}

Handles ParentsOf(EFI_HANDLE Controller) {
  return OrEmptyNoted(HandleParsingFindRelated(nullptr, Controller, RelParent));
}

Handles ChildrenOf(EFI_HANDLE Controller) { return OrEmptyNoted(HandleParsingChildControllers(Controller)); }

Handles ControllersManagedBy(EFI_HANDLE Driver) {
  return OrEmptyNoted(HandleParsingFindRelated(Driver, nullptr, ManagedControllers));
}

Handles ChildrenMadeBy(EFI_HANDLE Driver, EFI_HANDLE Controller) {
  return OrEmptyNoted(HandleParsingFindRelated(Driver, Controller, ChildDevices));
}

const CHAR16* TextOr(const Result<String>& Text, const CHAR16* Otherwise) {
  Ignore(NoteShortage(StatusOf(Text)));
  return Text ? Text->c_str() : Otherwise;
}

SHELL_STATUS ShellStatusOfService(EFI_STATUS Status) {
  if (Status == EFI_SECURITY_VIOLATION || Status == EFI_INVALID_PARAMETER) {
    return ToShellStatus(Status);
  }
  return IsError(Status) ? SHELL_NOT_FOUND : SHELL_SUCCESS;
}

}  // namespace shell::driver
