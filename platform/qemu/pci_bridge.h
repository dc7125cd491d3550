// U-Boot sets up the machine's PCI devices, but offers no protocol for them. This adds the root bridge's.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS InstallPciRootBridge();

}  // namespace qemu
