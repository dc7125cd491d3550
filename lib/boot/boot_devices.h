// The boot options that are made for whatever devices are present.
#pragma once

#include "boot/load_option.h"

// An unnumbered option for each: removable disks, fixed disks, other file systems, then load-file devices.
Result<LoadOptions> BmEnumerateBootDevices();

// Deletes the automatic options whose devices have gone, and appends options for new devices. Unless it
// could learn of every device and read the order, it changes nothing.
void EfiBootManagerRefreshBootOptionList();
