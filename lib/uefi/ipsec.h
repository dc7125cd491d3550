// The firmware's IPsec service, through which an IP driver passes every datagram.
#pragma once

#include "uefi/network_fragment.h"

enum EFI_IPSEC_TRAFFIC_DIR : UINT32 { EfiIPsecInBound, EfiIPsecOutBound };

using EFI_IPSEC_FRAGMENT_DATA = NetworkFragment;

struct EFI_IPSEC2_PROTOCOL {
  static constexpr EFI_GUID Guid = "A3979E64-ACE8-4DDC-BC07-4D66B8FD0977"_guid;

  // If it hands back another table, the caller signals RecycleSignal once it has done with that data.
  EFI_STATUS (*ProcessExt)(EFI_IPSEC2_PROTOCOL* This, EFI_HANDLE NicHandle, UINT8 IpVersion, void* IpHead,
                           UINT8* LastHead, void** OptionsBuffer, UINT32* OptionsLength,
                           EFI_IPSEC_FRAGMENT_DATA** FragmentTable, UINT32* FragmentCount,
                           EFI_IPSEC_TRAFFIC_DIR TrafficDirection, EFI_EVENT* RecycleSignal);
  EFI_EVENT DisabledEvent;
  BOOLEAN DisabledFlag;
};
static_assert(sizeof(EFI_IPSEC2_PROTOCOL) == 24);
