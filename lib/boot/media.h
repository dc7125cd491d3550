// Whether a device's medium can be taken out, which decides how early it is tried.
#pragma once

#include "base/protocol.h"
#include "uefi/block_io.h"

enum class MediumKind { Removable, Fixed, None };

// Null for a handle without block I/O.
inline const EFI_BLOCK_IO_MEDIA* MediaOf(EFI_HANDLE Handle) {
  const auto* Disk = OrEmpty(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(Handle));
  return Disk != nullptr ? Disk->Media : nullptr;
}

inline MediumKind MediumKindOf(EFI_HANDLE Handle) {
  const EFI_BLOCK_IO_MEDIA* Media = MediaOf(Handle);
  if (Media == nullptr) {
    return MediumKind::None;
  }
  return Media->RemovableMedia != 0 ? MediumKind::Removable : MediumKind::Fixed;
}
