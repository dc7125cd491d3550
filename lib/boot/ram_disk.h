// The RAM disks that load-file devices make of the disk images that they fetch.
#pragma once

#include "device_path/device_path.h"

// The path of a disk that this device has made.
Result<DevicePathView> FindRamDiskOf(EFI_HANDLE LoadFileHandle);

// The beginning of FullPath, if that is such a disk.
Result<DevicePath> BmRamDiskPathOf(DevicePathView FullPath);

// A disk that the firmware does not let go of keeps its memory.
EFI_STATUS BmReleaseRamDisk(DevicePathView RamDiskPath);
