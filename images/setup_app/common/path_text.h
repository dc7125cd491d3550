// Device paths as the menus show them.
#pragma once

#include "base/string.h"
#include "device_path/view.h"

namespace setup {

// In the firmware's own words, since it may know of nodes that we do not.
Result<String> DisplayTextOf(DevicePathView Path);

// What follows the last backslash of that text, or else all of it.
Result<String> BmmDevicePathFileName(DevicePathView Path);

}  // namespace setup
