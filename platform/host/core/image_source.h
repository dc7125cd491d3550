// Fetches the file that a device path names: from a firmware volume, a file system or a load-file device.
#pragma once

#include <vector>

#include "host/core/protocols.h"

namespace host {

struct ImageSource {
  std::vector<UINT8> Bytes;
  EFI_HANDLE Device = nullptr;
  const EFI_DEVICE_PATH_PROTOCOL* FilePath = nullptr;  // the rest of the path, after the device's own
};

Result<ImageSource> FetchImage(Protocols& Database, Memory& Pool, const EFI_DEVICE_PATH_PROTOCOL* Path,
                               bool BootPolicy);

}  // namespace host
