#include "firmware/dxe_services.h"

#include "base/assert.h"
#include "base/services.h"

constinit EFI_DXE_SERVICES* gDS = nullptr;

EFI_STATUS DxeServicesTableConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const Result<void*> Table = FindConfigurationTableByGuid(EFI_DXE_SERVICES_TABLE_GUID);
  ASSERT_EFI_ERROR(StatusOf(Table));
  gDS = static_cast<EFI_DXE_SERVICES*>(OrEmpty(Table));
  ASSERT(gDS != nullptr);
  return StatusOf(Table);
}
