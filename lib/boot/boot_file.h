// Finding the file that a boot option means. Its path may name a whole medium or a device that loads
// files, or leave out its own beginning, so that the option survives the device's move to another port.
#pragma once

#include "device_path/device_path.h"

struct BootFile {
  Buffer Bytes;
  DevicePath FullPath;
};

// Connects whatever devices it needs to. A RAM disk that the file came from stays: see BmRamDiskPathOf.
Result<BootFile> BmLoadOptionImage(DevicePathView FilePath);

// For a path that names one file of one device.
Result<BootFile> ReadBootFile(DevicePathView FullPath);

// The default boot file of the medium, or of the first of its partitions that has one.
Result<BootFile> BmLoadFromRemovableMedia(DevicePathView Medium);

// The device with this protocol whose path is the whole of Path.
Result<EFI_HANDLE> LocateWholeDevice(const EFI_GUID& Protocol, DevicePathView Path);
