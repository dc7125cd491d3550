// The firmware's tables, published before any other code of the image runs.
#pragma once

#include "base/result.h"
#include "runtime/image.h"

extern EFI_HANDLE gImageHandle;
extern EFI_SYSTEM_TABLE* gST;
extern EFI_BOOT_SERVICES* gBS;
extern EFI_RUNTIME_SERVICES* gRT;

EntryRoutine BootServicesTableConstructor;
EntryRoutine RuntimeServicesTableConstructor;
EntryRoutine NoOpLibraryConstructor;

// The first configuration table with this GUID, or EFI_NOT_FOUND.
Result<void*> FindConfigurationTableByGuid(const EFI_GUID& TableGuid);

// Must follow every change to a member of the system table.
EFI_STATUS UpdateSystemTableCrc();
