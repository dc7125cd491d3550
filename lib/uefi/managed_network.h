// Shares one network interface between several clients, each with its own filters and queues.
#pragma once

#include "uefi/driver_model.h"
#include "uefi/network_fragment.h"
#include "uefi/simple_network.h"

struct EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "F36FF770-A7E1-42CF-9ED2-56F0F271F44C"_guid;
};

struct EFI_MANAGED_NETWORK_CONFIG_DATA {
  UINT32 ReceivedQueueTimeoutValue;  // microseconds
  UINT32 TransmitQueueTimeoutValue;
  UINT16 ProtocolTypeFilter;  // 0 accepts every type
  BOOLEAN EnableUnicastReceive;
  BOOLEAN EnableMulticastReceive;
  BOOLEAN EnableBroadcastReceive;
  BOOLEAN EnablePromiscuousReceive;
  BOOLEAN FlushQueuesOnReset;
  BOOLEAN EnableReceiveTimestamps;
  BOOLEAN DisableBackgroundPolling;
};
static_assert(sizeof(EFI_MANAGED_NETWORK_CONFIG_DATA) == 20);

struct EFI_MANAGED_NETWORK_RECEIVE_DATA {
  EFI_TIME Timestamp;
  EFI_EVENT RecycleEvent;
  UINT32 PacketLength;
  UINT32 HeaderLength;
  UINT32 AddressLength;
  UINT32 DataLength;
  BOOLEAN BroadcastFlag;
  BOOLEAN MulticastFlag;
  BOOLEAN PromiscuousFlag;
  UINT16 ProtocolType;
  void* DestinationAddress;
  void* SourceAddress;
  void* MediaHeader;
  void* PacketData;
};
static_assert(sizeof(EFI_MANAGED_NETWORK_RECEIVE_DATA) == 80);

using EFI_MANAGED_NETWORK_FRAGMENT_DATA = NetworkFragment;

struct EFI_MANAGED_NETWORK_TRANSMIT_DATA {
  const EFI_MAC_ADDRESS* DestinationAddress;  // null if the fragments begin with a media header
  const EFI_MAC_ADDRESS* SourceAddress;
  UINT16 ProtocolType;
  UINT32 DataLength;
  UINT16 HeaderLength;
  UINT16 FragmentCount;
  EFI_MANAGED_NETWORK_FRAGMENT_DATA FragmentTable[1];  // the first of FragmentCount
};
static_assert(offsetof(EFI_MANAGED_NETWORK_TRANSMIT_DATA, FragmentTable) == 32);

struct EFI_MANAGED_NETWORK_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_MANAGED_NETWORK_RECEIVE_DATA* RxData;
    EFI_MANAGED_NETWORK_TRANSMIT_DATA* TxData;
  } Packet;
};
static_assert(sizeof(EFI_MANAGED_NETWORK_COMPLETION_TOKEN) == 24);

struct EFI_MANAGED_NETWORK_PROTOCOL {
  static constexpr EFI_GUID Guid = "7AB33A91-ACE5-4326-B572-E7EE33D39F16"_guid;

  // An unconfigured child fills in both, and gives EFI_NOT_STARTED.
  EFI_STATUS (*GetModeData)(EFI_MANAGED_NETWORK_PROTOCOL* This, EFI_MANAGED_NETWORK_CONFIG_DATA* Config,
                            EFI_SIMPLE_NETWORK_MODE* Mode);
  EFI_STATUS (*Configure)(EFI_MANAGED_NETWORK_PROTOCOL* This, const EFI_MANAGED_NETWORK_CONFIG_DATA* Config);
  EFI_STATUS (*McastIpToMac)(EFI_MANAGED_NETWORK_PROTOCOL* This, BOOLEAN Ipv6, const EFI_IP_ADDRESS* Ip,
                             EFI_MAC_ADDRESS* Mac);
  EFI_STATUS (*Groups)(EFI_MANAGED_NETWORK_PROTOCOL* This, BOOLEAN Join, const EFI_MAC_ADDRESS* Group);
  EFI_STATUS (*Transmit)(EFI_MANAGED_NETWORK_PROTOCOL* This, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Receive)(EFI_MANAGED_NETWORK_PROTOCOL* This, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Cancel)(EFI_MANAGED_NETWORK_PROTOCOL* This, EFI_MANAGED_NETWORK_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Poll)(EFI_MANAGED_NETWORK_PROTOCOL* This);
};
static_assert(sizeof(EFI_MANAGED_NETWORK_PROTOCOL) == 64);
