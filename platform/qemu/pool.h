// U-Boot gives every pool block pages of its own, and rewrites its memory map for each. Small blocks of
// boot-services data come from an arena here instead, many times faster; the rest stay U-Boot's.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS ReplacePool();

}  // namespace qemu
