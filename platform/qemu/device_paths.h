// U-Boot's LocateDevicePath keeps a page of boot-services data at every call: the list of handles that it
// searches, which it never frees. Its InstallMultipleProtocolInterfaces looks for a handle with the same
// device path the same way. Every opening of a file by its path asks for the one, every new handle with a
// path for the other, so the platform answers both.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS ReplaceDevicePathSearch();

}  // namespace qemu
