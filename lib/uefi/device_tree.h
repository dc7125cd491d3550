// The configuration table through which an operating system gets its device tree blob.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID EFI_DTB_TABLE_GUID = "B1B621D5-F19C-41A5-830B-D9152C69AAE0"_guid;

// What a blob begins with. Both fields are big-endian.
struct DEVICE_TREE_HEADER {
  static constexpr UINT32 ExpectedMagic = 0xD00DFEED;

  UINT32 Magic;
  UINT32 TotalSize;
};
