#include "base/services.h"

#include "base/assert.h"

constinit EFI_HANDLE gImageHandle = nullptr;
constinit EFI_SYSTEM_TABLE* gST = nullptr;
constinit EFI_BOOT_SERVICES* gBS = nullptr;
constinit EFI_RUNTIME_SERVICES* gRT = nullptr;

EFI_STATUS BootServicesTableConstructor(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  gImageHandle = ImageHandle;
  ASSERT(gImageHandle != nullptr);
  gST = SystemTable;
  ASSERT(gST != nullptr);
  gBS = SystemTable->BootServices;
  ASSERT(gBS != nullptr);
  return EFI_SUCCESS;
}

EFI_STATUS RuntimeServicesTableConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE* SystemTable) {
  gRT = SystemTable->RuntimeServices;
  ASSERT(gRT != nullptr);
  return EFI_SUCCESS;
}

EFI_STATUS NoOpLibraryConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return EFI_SUCCESS; }

Result<void*> FindConfigurationTableByGuid(const EFI_GUID& TableGuid) {
  for (const EFI_CONFIGURATION_TABLE& Table : std::span(gST->ConfigurationTable, gST->NumberOfTableEntries)) {
    if (Table.VendorGuid == TableGuid) {
      return Table.VendorTable;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

EFI_STATUS UpdateSystemTableCrc() {
  // The sum covers its own field, taken as zero.
  gST->Hdr.CRC32 = 0;
  UINT32 Sum = 0;
  TRY(gBS->CalculateCrc32(gST, gST->Hdr.HeaderSize, &Sum));
  gST->Hdr.CRC32 = Sum;
  return EFI_SUCCESS;
}
