// An order on GUIDs, so that they can be keys.
#pragma once

#include <bit>

#include "uefi/types.h"

namespace host {

using GuidKey = std::array<UINT64, 2>;

constexpr GuidKey KeyOf(const EFI_GUID& Guid) { return std::bit_cast<GuidKey>(Guid); }

struct GuidOrder {
  bool operator()(const EFI_GUID& Left, const EFI_GUID& Right) const { return KeyOf(Left) < KeyOf(Right); }
};

}  // namespace host
