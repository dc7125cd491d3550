// Sending and receiving IPv4 datagrams, through a child of an interface's IPv4 service.
#pragma once

#include "uefi/network_address.h"
#include "uefi/network_fragment.h"

struct EFI_MANAGED_NETWORK_CONFIG_DATA;
struct EFI_SIMPLE_NETWORK_MODE;

inline constexpr EFI_GUID EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;

struct EFI_IP4_CONFIG_DATA {
  UINT8 DefaultProtocol;
  BOOLEAN AcceptAnyProtocol;
  BOOLEAN AcceptIcmpErrors;
  BOOLEAN AcceptBroadcast;
  BOOLEAN AcceptPromiscuous;
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  UINT8 TypeOfService;
  UINT8 TimeToLive;
  BOOLEAN DoNotFragment;
  BOOLEAN RawData;
  UINT32 ReceiveTimeout;  // in microseconds, like the next; 0 is for ever
  UINT32 TransmitTimeout;
};
static_assert(sizeof(EFI_IP4_CONFIG_DATA) == 28);

struct EFI_IP4_ROUTE_TABLE {
  EFI_IPv4_ADDRESS SubnetAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  EFI_IPv4_ADDRESS GatewayAddress;

  friend constexpr bool operator==(const EFI_IP4_ROUTE_TABLE&, const EFI_IP4_ROUTE_TABLE&) = default;
};
static_assert(sizeof(EFI_IP4_ROUTE_TABLE) == 12);

struct EFI_IP4_ICMP_TYPE {
  UINT8 Type;
  UINT8 Code;
};

// The tables stay the child's.
struct EFI_IP4_MODE_DATA {
  BOOLEAN IsStarted;
  UINT32 MaxPacketSize;
  EFI_IP4_CONFIG_DATA ConfigData;
  BOOLEAN IsConfigured;
  UINT32 GroupCount;
  const EFI_IPv4_ADDRESS* GroupTable;
  UINT32 RouteCount;
  const EFI_IP4_ROUTE_TABLE* RouteTable;
  UINT32 IcmpTypeCount;
  const EFI_IP4_ICMP_TYPE* IcmpTypeList;
};
static_assert(sizeof(EFI_IP4_MODE_DATA) == 88);

// As on the wire: in network byte order.
struct [[gnu::packed]] EFI_IP4_HEADER {
  UINT8 VersionAndLength;  // the version above, the length in 32-bit words below
  UINT8 TypeOfService;
  UINT16 TotalLength;
  UINT16 Identification;
  UINT16 Fragmentation;
  UINT8 TimeToLive;
  UINT8 Protocol;
  UINT16 Checksum;
  EFI_IPv4_ADDRESS SourceAddress;
  EFI_IPv4_ADDRESS DestinationAddress;
};
static_assert(sizeof(EFI_IP4_HEADER) == 20);

using EFI_IP4_FRAGMENT_DATA = NetworkFragment;

struct EFI_IP4_RECEIVE_DATA {
  EFI_TIME TimeStamp;
  EFI_EVENT RecycleSignal;  // the receiver signals it to give the data back
  UINT32 HeaderLength;
  EFI_IP4_HEADER* Header;
  UINT32 OptionsLength;
  void* Options;
  UINT32 DataLength;
  UINT32 FragmentCount;
  EFI_IP4_FRAGMENT_DATA FragmentTable[1];  // as many as FragmentCount
};
static_assert(sizeof(EFI_IP4_RECEIVE_DATA) == 80);

struct EFI_IP4_OVERRIDE_DATA {
  EFI_IPv4_ADDRESS SourceAddress;
  EFI_IPv4_ADDRESS GatewayAddress;
  UINT8 Protocol;
  UINT8 TypeOfService;
  UINT8 TimeToLive;
  BOOLEAN DoNotFragment;
};
static_assert(sizeof(EFI_IP4_OVERRIDE_DATA) == 12);

struct EFI_IP4_TRANSMIT_DATA {
  EFI_IPv4_ADDRESS DestinationAddress;
  const EFI_IP4_OVERRIDE_DATA* OverrideData;
  UINT32 OptionsLength;
  const void* OptionsBuffer;
  UINT32 TotalDataLength;
  UINT32 FragmentCount;
  EFI_IP4_FRAGMENT_DATA FragmentTable[1];  // as many as FragmentCount
};
static_assert(sizeof(EFI_IP4_TRANSMIT_DATA) == 56);

struct EFI_IP4_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_IP4_RECEIVE_DATA* RxData;
    EFI_IP4_TRANSMIT_DATA* TxData;
  } Packet;
};
static_assert(sizeof(EFI_IP4_COMPLETION_TOKEN) == 24);

struct EFI_IP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
  static constexpr EFI_GUID ServiceBindingGuid = EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID;

  EFI_STATUS (*GetModeData)(EFI_IP4_PROTOCOL* This, EFI_IP4_MODE_DATA* Ip4ModeData,
                            EFI_MANAGED_NETWORK_CONFIG_DATA* MnpConfigData,
                            EFI_SIMPLE_NETWORK_MODE* SnpModeData);
  EFI_STATUS (*Configure)(EFI_IP4_PROTOCOL* This, const EFI_IP4_CONFIG_DATA* IpConfigData);
  EFI_STATUS (*Groups)(EFI_IP4_PROTOCOL* This, BOOLEAN JoinFlag, const EFI_IPv4_ADDRESS* GroupAddress);
  EFI_STATUS (*Routes)(EFI_IP4_PROTOCOL* This, BOOLEAN DeleteRoute, const EFI_IPv4_ADDRESS* SubnetAddress,
                       const EFI_IPv4_ADDRESS* SubnetMask, const EFI_IPv4_ADDRESS* GatewayAddress);
  EFI_STATUS (*Transmit)(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Receive)(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Cancel)(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Poll)(EFI_IP4_PROTOCOL* This);
};
static_assert(sizeof(EFI_IP4_PROTOCOL) == 64);
