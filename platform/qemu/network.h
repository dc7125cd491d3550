// Mends U-Boot's network interface: it keeps it from sending what would crash QEMU (see
// "slirp_guard/fragment_order.h"), keeps its virtio-net device receiving after a burst, and restarts it if
// it stops hearing all the same (see "link_watch/silence_watch.h").
#pragma once

#include "uefi/types.h"

namespace qemu {

// A machine without an interface needs nothing.
EFI_STATUS GuardNetwork();

}  // namespace qemu
