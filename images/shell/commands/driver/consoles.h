// Connecting the devices that the console variables name.
#pragma once

#include "uefi/types.h"

namespace shell::driver {

// Goes through all six variables. It fails if one of them is missing or malformed, or connects no device.
EFI_STATUS ReconnectConsoles();

}  // namespace shell::driver
