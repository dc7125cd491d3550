// U-Boot's block devices, held to what UEFI's Block I/O protocol allows a transfer: blocks that all lie at or
// below the medium's last block.
//
// U-Boot checks the end of a transfer with a sum that wraps, so one that begins at the largest LBA passes its
// check and goes on to the device: a read there answered success with a buffer that nothing had filled.
#pragma once

#include "uefi/types.h"

namespace qemu {

// For the block devices that U-Boot has.
EFI_STATUS GuardBlockRanges();

}  // namespace qemu
