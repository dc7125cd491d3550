// What every simple network interface of the platforms does alike with its mode: how it starts, the order of
// its states, its receive filters, and which frames those let through. The filters are also kept in software,
// so a device may let through more than they ask for, and the rest is dropped here.
#pragma once

#include "base/memory.h"
#include "uefi/simple_network.h"

namespace network_mode {

// Software can offer them all.
inline constexpr UINT32 EveryFilter =
    EFI_SIMPLE_NETWORK_RECEIVE_UNICAST | EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST |
    EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST | EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS |
    EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS_MULTICAST;

inline constexpr UINT32 EthernetHeaderSize = 14;
inline constexpr UINT32 EthernetMtu = 1500;

// What an interface can do beyond sending and receiving.
struct Abilities {
  UINT32 Filters = EveryFilter;
  bool AddressChangeable = false;
  bool MultipleTransmits = false;
  bool MediaPresentSupported = false;
};

// The mode of a stopped Ethernet interface at its own address Own, with a cable in. It keeps groups only
// where its filters include multicast.
EFI_SIMPLE_NETWORK_MODE EthernetMode(const EFI_MAC_ADDRESS& Own, const Abilities& What);

// EFI_NOT_STARTED while stopped, EFI_DEVICE_ERROR in any other state than State.
EFI_STATUS Require(const EFI_SIMPLE_NETWORK_MODE& Mode, EFI_SIMPLE_NETWORK_STATE State);
EFI_STATUS Start(EFI_SIMPLE_NETWORK_MODE& Mode);
EFI_STATUS Stop(EFI_SIMPLE_NETWORK_MODE& Mode);

// ReceiveFilters, on an initialised interface: a filter beyond the mask, too many groups, or a group that is
// not a multicast address is EFI_INVALID_PARAMETER.
EFI_STATUS SetReceiveFilters(EFI_SIMPLE_NETWORK_MODE& Mode, UINT32 Enable, UINT32 Disable,
                             BOOLEAN ResetGroups, UINTN GroupCount, const EFI_MAC_ADDRESS* Groups);

// Whether the filters pass a frame to Destination, an Ethernet address.
bool Passes(const EFI_SIMPLE_NETWORK_MODE& Mode, ByteSpan Destination);

}  // namespace network_mode
