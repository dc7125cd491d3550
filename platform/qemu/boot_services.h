// For whoever replaces a member of the boot or runtime services table.
#pragma once

#include "base/services.h"

namespace qemu {

inline EFI_STATUS ResealBootServices() {
  gBS->Hdr.CRC32 = 0;
  return gBS->CalculateCrc32(gBS, gBS->Hdr.HeaderSize, &gBS->Hdr.CRC32);
}

inline EFI_STATUS ResealRuntimeServices() {
  gRT->Hdr.CRC32 = 0;
  return gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &gRT->Hdr.CRC32);
}

}  // namespace qemu
