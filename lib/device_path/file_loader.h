// Reading the file that a device path names, whatever kind of device holds it.
#pragma once

#include "base/vector.h"
#include "device_path/view.h"

// The file's name, if this is a firmware-volume file node.
std::optional<EFI_GUID> GetFileGuidFromFvFileNode(DevicePathNode Node);

struct LoadedFile {
  Buffer Bytes;
  UINT32 AuthenticationStatus = 0;
};

// Tries a firmware volume, a file system, load file 2 (not under BootPolicy) and load file, in this order.
// A directory ends the search with EFI_NOT_FOUND.
Result<LoadedFile> ReadFileBufferByDevicePath(bool BootPolicy, DevicePathView FilePath);
