// Walking the list of hand-off blocks. A block of impossible length ends the walk with nothing found.
#pragma once

#include <optional>

#include "base/memory.h"
#include "runtime/image.h"
#include "uefi/hob.h"

struct Hob {
  MutableByteSpan Bytes;  // with the header
  MutableByteSpan Rest;   // the blocks that follow

  // Of a block that was found by its GUID.
  MutableByteSpan GuidData() const { return Bytes.subspan(sizeof(EFI_HOB_GUID_TYPE)); }
};

// A platform without the list stops the image.
EntryRoutine HobListConstructor;

MutableByteSpan HobListOf();
EFI_BOOT_MODE GetBootModeFromHobList();

std::optional<Hob> GetNextHobOfType(UINT16 Type, MutableByteSpan HobStart);
std::optional<Hob> GetNextGuidHobFrom(const EFI_GUID& Guid, MutableByteSpan HobStart);
inline std::optional<Hob> FindFirstGuidHob(const EFI_GUID& Guid) {
  return GetNextGuidHobFrom(Guid, HobListOf());
}
