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
// A Transmit waits for that, and sends its frame once more. Frames without a whole media header, or longer
// than the mode's MaxPacketSize allows, are dropped as they arrive, and counted in the statistics.
#pragma once

#include <optional>

#include "uefi/simple_network.h"

namespace virtio_net {

// The address of the network device behind the transport at Base, if one is there.
std::optional<EFI_MAC_ADDRESS> PermanentAddress(UINTN Base);

// Takes over the device behind the virtio-mmio transport at Base: from then on answers every call of
// Interface itself, with a mode of its own, and resets the device. The interface is left stopped. One device
// at a time. EFI_UNSUPPORTED when no network device is there or it lacks what the driver needs, and
// EFI_OUT_OF_RESOURCES; the interface and the device are then untouched. A device that does not finish its
// reset is the driver's all the same, and Initialize fails until it does.
EFI_STATUS TakeOver(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, UINTN Base);

}  // namespace virtio_net
