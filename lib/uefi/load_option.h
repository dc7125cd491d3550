// The stored form of boot and driver options.
#pragma once

#include "uefi/types.h"

// A terminated description, FilePathListLength bytes of device path and the optional data follow.
struct [[gnu::packed]] EFI_LOAD_OPTION {
  UINT32 Attributes;
  UINT16 FilePathListLength;
};
static_assert(sizeof(EFI_LOAD_OPTION) == 6);

inline constexpr UINT32 LOAD_OPTION_ACTIVE = 0x0001;
inline constexpr UINT32 LOAD_OPTION_FORCE_RECONNECT = 0x0002;
inline constexpr UINT32 LOAD_OPTION_HIDDEN = 0x0008;
inline constexpr UINT32 LOAD_OPTION_CATEGORY = 0x1F00;
inline constexpr UINT32 LOAD_OPTION_CATEGORY_BOOT = 0x0000;
