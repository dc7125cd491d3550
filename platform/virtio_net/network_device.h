// A driver of our own for a virtio-net device, behind the simple network protocol that the firmware beneath
// installed for it. It sends without waiting for the device, keeps its receive ring full and tells the device
// whenever the device asked for buffers, so that a burst can neither lose the device nor stop it hearing.
//
// It offers only what the device guarantees. With the control queue's receive commands the interface has
// every filter and sixteen groups, and the device is told what they need; with its command for the address
// as well, the station address can be changed. Without them the device need pass no more than the frames to
// its own address and broadcasts, so those are the only filters, and the address stays. The filters are
// kept in software too, since the device's are only a best effort.
//
// A device that gives back a buffer it was not given, writes past one, or keeps a command unanswered is
// reset at once, and every call fails with EFI_DEVICE_ERROR for a fifth of a second; the next Receive or
// Transmit after that sets it up again, with the station address and the filters that the interface has.
#pragma once

#include <optional>

#include "uefi/simple_network.h"

namespace virtio_net {

// The address of the network device behind the transport at Base, if one is there.
std::optional<EFI_MAC_ADDRESS> PermanentAddress(UINTN Base);

// Takes over the device behind the virtio-mmio transport at Base: resets it, and from then on answers every
// call of Interface itself, with a mode of its own. The interface is left stopped. One device at a time.
// EFI_UNSUPPORTED when no network device is there or it lacks what the driver needs; the interface is then
// untouched. EFI_TIMEOUT when the device does not finish its reset; the interface, stopped, stays the
// firmware's.
EFI_STATUS TakeOver(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, UINTN Base);

}  // namespace virtio_net
