// The network interface of QEMU's "virt" machine: our own driver takes QEMU's virtio-net device over from
// U-Boot, behind the interface that U-Boot installed for it (see "virtio_net/network_device.h"); should it
// fail, U-Boot's driver keeps the device, and is given the notice that it leaves out (see
// "link_watch/receive_notice.h"). Either way the interface is kept from sending what would crash QEMU's
// libslirp (see "slirp_guard/fragment_order.h"), unless the network is known to be a wire.
#pragma once

#include "uefi/types.h"

namespace virt_machine {

// What lies behind the interface, as far as the platform has been told. Only libslirp needs fragments in
// their order; on a wire, such as a tap device, the stack's frames leave as it sends them. Nothing that the
// board sees tells libslirp from a wire for sure, and the guard costs a wire no more than a copy of some
// fragments, so a network that may be libslirp is guarded.
enum class NetworkPeer : UINT8 { MaybeSlirp, Wire };

// A machine without an interface needs nothing, and a board that is not QEMU's machine is left alone: the
// transports that would be searched are only that machine's, and so is libslirp.
EFI_STATUS GuardNetwork(NetworkPeer Peer);

}  // namespace virt_machine
