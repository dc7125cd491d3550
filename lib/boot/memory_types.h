// How many pages of each memory type the firmware is to set aside at its next start. With enough of them
// the memory map is the same at every start, which an operating system needs to resume from disk.
#pragma once

#include "uefi/system_table.h"

// Of the hand-off block (set aside at this start), the configuration table (needed) and the variable.
inline constexpr EFI_GUID gMemoryTypeInfoVariableGuid = "4C19049F-4137-4DD3-9C10-8B97A83FFDFA"_guid;

// A list of these ends with EfiMaxMemoryType.
struct MemoryTypeInformation {
  EFI_MEMORY_TYPE Type;
  UINT32 NumberOfPages;
};
static_assert(sizeof(MemoryTypeInformation) == 8);

// Boot says that the option about to start is of the boot category.
void BmUpdateMemoryTypeInformation(bool Boot);
