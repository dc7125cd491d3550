// The system's drivers, and the firmware volume that they are started from. The volume is filled from the
// image folder, so that the images need no other packaging than being copied to a disk.
#pragma once

#include "services/startup/startup.h"

namespace services {

// The drivers that were started from it must be done with it.
void RemoveDriverVolume();

}  // namespace services
