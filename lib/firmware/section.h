// Reading the sections of the files in firmware volumes.
#pragma once

#include "base/vector.h"
#include "uefi/firmware_volume.h"

struct SectionName {
  EFI_GUID File;
  EFI_SECTION_TYPE Type;
  UINTN Instance = 0;  // among the file's sections of that type
};

// The volume that the image came from, or null.
EFI_HANDLE GetImageDeviceHandle(EFI_HANDLE ImageHandle);

// A handle without a volume gives EFI_NOT_FOUND. For a missing TE section, the PE32 section will do.
Result<Buffer> ReadSectionFromFvHandle(EFI_HANDLE FvHandle, const SectionName& Section);

// From the volume that the running image came from.
Result<Buffer> ReadOwnFileSection(const SectionName& Section);

// From that volume, or else from the first other one that has it.
Result<Buffer> ReadSectionFromAnyFv(const SectionName& Section);
