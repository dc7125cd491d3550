// A driver of our own for a virtio-net device, behind the simple network protocol that the firmware beneath
// installed for it. It sends without waiting for the device, keeps its receive ring full and tells the device
// whenever the device asked for buffers, so that a burst can neither lose the device nor stop it hearing.
#pragma once

#include <optional>

#include "uefi/simple_network.h"

namespace virtio_net {

// Takes over the device behind the virtio-mmio transport at Base: resets it, and from then on answers every
// call of Interface itself, with a mode of its own. The interface is left stopped. One device at a time.
// EFI_UNSUPPORTED when no network device is there or it lacks what the driver needs; the interface is then
// untouched.
// The address of the network device behind the transport at Base, if one is there.
std::optional<EFI_MAC_ADDRESS> PermanentAddress(UINTN Base);

EFI_STATUS TakeOver(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, UINTN Base);

}  // namespace virtio_net
