// Devices that hand over a boot file without having a file system, such as network cards.
#pragma once

#include "uefi/device_path.h"

struct EFI_LOAD_FILE_PROTOCOL {
  static constexpr EFI_GUID Guid = "56EC3091-954C-11D2-8E3F-00A0C969723B"_guid;

  EFI_STATUS (*LoadFile)(EFI_LOAD_FILE_PROTOCOL* This, const EFI_DEVICE_PATH_PROTOCOL* FilePath,
                         BOOLEAN BootPolicy, UINTN* Size, void* Data);
};
static_assert(sizeof(EFI_LOAD_FILE_PROTOCOL) == 8);

// The same layout, for files that are not boot options.
inline constexpr EFI_GUID EFI_LOAD_FILE2_PROTOCOL_GUID = "4006C0C1-FCB3-403E-996D-4A6C8724E06D"_guid;
