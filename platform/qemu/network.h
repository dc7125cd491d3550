// Keeps U-Boot's network interface from sending what would crash QEMU's libslirp (see
// "slirp_guard/fragment_order.h"), and spares the stack U-Boot's slow answers about sent frames.
#pragma once

#include "uefi/types.h"

namespace qemu {

// What lies behind the interface. Only libslirp needs fragments in their order; on a wire, such as a tap
// device, the stack's frames leave as it sends them.
enum class NetworkPeer : UINT8 { Wire, Slirp };

// A machine without an interface needs nothing.
EFI_STATUS GuardNetwork(NetworkPeer Peer);

}  // namespace qemu
