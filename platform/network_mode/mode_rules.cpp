#include "network_mode/mode_rules.h"

#include <algorithm>

#include "base/result.h"

namespace network_mode {

EFI_SIMPLE_NETWORK_MODE EthernetMode(const EFI_MAC_ADDRESS& Own, const Abilities& What) {
  const bool HasGroups = (What.Filters & EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST) != 0;
  return {.State = EfiSimpleNetworkStopped,
          .HwAddressSize = EthernetAddressSize,
          .MediaHeaderSize = EthernetHeaderSize,
          .MaxPacketSize = EthernetMtu,
          .ReceiveFilterMask = What.Filters,
          .MaxMCastFilterCount = HasGroups ? UINT32{MAX_MCAST_FILTER_CNT} : 0,
          .CurrentAddress = Own,
          .BroadcastAddress = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
          .PermanentAddress = Own,
          .IfType = EthernetIfType,
          .MacAddressChangeable = What.AddressChangeable,
          .MultipleTxSupported = What.MultipleTransmits,
          .MediaPresentSupported = What.MediaPresentSupported,
          .MediaPresent = true};
}

EFI_STATUS Require(const EFI_SIMPLE_NETWORK_MODE& Mode, EFI_SIMPLE_NETWORK_STATE State) {
  if (Mode.State == State) {
    return EFI_SUCCESS;
  }
  return Mode.State == EfiSimpleNetworkStopped ? EFI_NOT_STARTED : EFI_DEVICE_ERROR;
}

EFI_STATUS Start(EFI_SIMPLE_NETWORK_MODE& Mode) {
  if (Mode.State != EfiSimpleNetworkStopped) {
    return EFI_ALREADY_STARTED;
  }
  Mode.State = EfiSimpleNetworkStarted;
  return EFI_SUCCESS;
}

EFI_STATUS Stop(EFI_SIMPLE_NETWORK_MODE& Mode) {
  TRY(Require(Mode, EfiSimpleNetworkStarted));
  Mode.State = EfiSimpleNetworkStopped;
  return EFI_SUCCESS;
}

EFI_STATUS SetReceiveFilters(EFI_SIMPLE_NETWORK_MODE& Mode, UINT32 Enable, UINT32 Disable,
                             BOOLEAN ResetGroups, UINTN GroupCount, const EFI_MAC_ADDRESS* Groups) {
  TRY(Require(Mode, EfiSimpleNetworkInitialized));
  const auto IsGroup = [](const EFI_MAC_ADDRESS& Address) { return (Address.Addr[0] & 1) != 0; };
  if (((Enable | Disable) & ~Mode.ReceiveFilterMask) != 0 ||
      (!ResetGroups && (GroupCount > Mode.MaxMCastFilterCount || (GroupCount != 0 && Groups == nullptr) ||
                        !std::all_of(Groups, Groups + GroupCount, IsGroup)))) {
    return EFI_INVALID_PARAMETER;
  }
  Mode.ReceiveFilterSetting = (Mode.ReceiveFilterSetting | Enable) & ~Disable;
  if (ResetGroups || GroupCount != 0) {
    Mode.MCastFilterCount = ResetGroups ? 0 : static_cast<UINT32>(GroupCount);
    std::copy_n(Groups, Mode.MCastFilterCount, Mode.MCastFilter.begin());
  }
  return EFI_SUCCESS;
}

bool Passes(const EFI_SIMPLE_NETWORK_MODE& Mode, ByteSpan Destination) {
  const auto IsOn = [&Mode](UINT32 Filter) { return (Mode.ReceiveFilterSetting & Filter) != 0; };
  // Every frame is compared with two addresses at least, and memcmp's loop over six bytes costs some 55
  // instructions a frame more than comparing all of them at once.
  const std::span<const UINT8, EthernetAddressSize> Address = Destination.first<EthernetAddressSize>();
  const auto Is = [&](const EFI_MAC_ADDRESS& Other) {
    UINT8 Differences = 0;
    for (UINTN Index = 0; Index < Address.size(); ++Index) {
      Differences |= Address[Index] ^ Other.Addr[Index];
    }
    return Differences == 0;
  };
  if (IsOn(EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS)) {
    return true;
  }
  if (Is(Mode.BroadcastAddress)) {
    return IsOn(EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST);
  }
  if ((Address[0] & 1) == 0) {
    return IsOn(EFI_SIMPLE_NETWORK_RECEIVE_UNICAST) && Is(Mode.CurrentAddress);
  }
  return IsOn(EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS_MULTICAST) ||
         (IsOn(EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST) &&
          std::any_of(Mode.MCastFilter.begin(), Mode.MCastFilter.begin() + Mode.MCastFilterCount, Is));
}

}  // namespace network_mode
