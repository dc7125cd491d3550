#include "services/firmware/foundation.h"

#include "base/debug.h"
#include "services/common/sole_protocol.h"
#include "uefi/dxe_services.h"
#include "uefi/hob.h"
#include "uefi/status_code.h"
#include "uefi/variable_lock.h"

namespace services {
namespace {

struct HobList {
  EFI_HOB_HANDOFF_INFO_TABLE HandOff;
  EFI_HOB_GENERIC_HEADER End;
};

constinit HobList gHobList{
    .HandOff = {.Header = {EFI_HOB_TYPE_HANDOFF, sizeof(HobList::HandOff)},
                .Version = EFI_HOB_HANDOFF_TABLE_VERSION,
                .BootMode = BOOT_WITH_FULL_CONFIGURATION},
    .End = {EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(HobList::End)},
};

// Every driver is started before any application, so there is never one left to dispatch.
constinit EFI_DXE_SERVICES gDxeServices{.Hdr = {.HeaderSize = sizeof(EFI_DXE_SERVICES)},
                                        .Dispatch = [] { return EFI_NOT_FOUND; }};

EFI_STATUS ReportStatusCode(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value, UINT32, const EFI_GUID*,
                            const EFI_STATUS_CODE_DATA*) {
  PrintDebugMessage(DEBUG_INFO, "Status code %08x: %08x\n", Type, Value);
  return EFI_SUCCESS;
}

// Locks take effect when firmware closes itself to further drivers, which this platform never does.
EFI_STATUS RequestToLock(const VARIABLE_WRITE_LOCK_PROTOCOL*, const CHAR16* Name, const EFI_GUID* Vendor) {
  return ZStringView(Name).empty() || Vendor == nullptr ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

constexpr EFI_STATUS_CODE_RUNTIME_PROTOCOL StatusCodeProtocol{ReportStatusCode};
constexpr VARIABLE_WRITE_LOCK_PROTOCOL VariableLockProtocol{RequestToLock};

constinit SoleProtocol gStatusCodes(StatusCodeProtocol);
constinit SoleProtocol gVariableLock(VariableLockProtocol);

void RemoveTable(const EFI_GUID& Guid, void* Table) {
  if (FindConfigurationTableByGuid(Guid) == Table) {
    Ignore(gBS->InstallConfigurationTable(&Guid, nullptr));
  }
}

}  // namespace

EFI_STATUS InstallFoundation() {
  gHobList.HandOff.EfiEndOfHobList = reinterpret_cast<UINTN>(&gHobList.End);
  TRY(gBS->InstallConfigurationTable(&EFI_HOB_LIST_GUID, &gHobList));
  TRY(gBS->InstallConfigurationTable(&EFI_DXE_SERVICES_TABLE_GUID, &gDxeServices));
  return StatusOf(gVariableLock.Install(TRY(gStatusCodes.Install())));
}

void RemoveFoundation() {
  gVariableLock.Remove();
  gStatusCodes.Remove();
  RemoveTable(EFI_DXE_SERVICES_TABLE_GUID, &gDxeServices);
  RemoveTable(EFI_HOB_LIST_GUID, &gHobList);
}

}  // namespace services
