// Disks made of memory.
#pragma once

#include "uefi/device_path.h"

// A load-file device's answer that its file is a disk image, of which it will make a RAM disk.
inline constexpr EFI_STATUS EFI_WARN_FILE_SYSTEM{6};

struct EFI_RAM_DISK_PROTOCOL {
  static constexpr EFI_GUID Guid = "AB38A0DF-6873-44A9-87E6-D4EB56148449"_guid;

  void* Register;
  EFI_STATUS (*Unregister)(const EFI_DEVICE_PATH_PROTOCOL* DevicePath);
};
static_assert(sizeof(EFI_RAM_DISK_PROTOCOL) == 16);
