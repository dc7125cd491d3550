// The board's network interface: our own driver takes QEMU's virtio-net device over from U-Boot, behind the
// interface that U-Boot installed for it (see "virtio_net/network_device.h"). On the way it keeps the
// interface from sending what would crash QEMU's libslirp (see "slirp_guard/fragment_order.h"), and restarts
// it if it stops hearing all the same (see "link_watch/silence_watch.h").
#pragma once

#include "uefi/types.h"

namespace qemu {

// What lies behind the interface. Only libslirp needs fragments in their order; on a wire, such as a tap
// device, the stack's frames leave as it sends them.
enum class NetworkPeer : UINT8 { Wire, Slirp };

// A machine without an interface needs nothing.
EFI_STATUS GuardNetwork(NetworkPeer Peer);

}  // namespace qemu
