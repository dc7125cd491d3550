// Keeps U-Boot's network interface from sending what would crash QEMU; see "slirp_guard/fragment_order.h".
#pragma once

#include "uefi/types.h"

namespace qemu {

// A machine without an interface needs nothing.
EFI_STATUS GuardNetwork();

}  // namespace qemu
