// Names of volumes, such as HD0a65535a1:, that do not depend on the order in which the firmware found its
// devices: the kind of medium, the rank of the hardware part of the path, and a serial text from its nodes.
// Scripts store these names, so the scheme must not change.
#pragma once

#include "base/string.h"
#include "device_path/device_path.h"

namespace shell {

// The distinct hardware parts of all volumes and block devices, in the order of their texts.
struct ConsistMapTable {
  Vector<String> HiPathTexts;
};

Result<ConsistMapTable> ConsistMapBuildTable();

// EFI_NOT_FOUND for a device whose hardware part is not in the table.
Result<String> ConsistMapNameOf(DevicePathView Device, const ConsistMapTable& Table);

}  // namespace shell
