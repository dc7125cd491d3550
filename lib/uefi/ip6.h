// IPv6 and its configuration, as far as a client that sends and receives datagrams needs them.
#pragma once

#include "uefi/driver_model.h"
#include "uefi/managed_network.h"

struct EFI_IP6_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "EC835DD3-FE0F-617B-A621-B350C3E13388"_guid;
};

struct EFI_IP6_CONFIG_DATA {
  UINT8 DefaultProtocol;
  BOOLEAN AcceptAnyProtocol;
  BOOLEAN AcceptIcmpErrors;
  BOOLEAN AcceptPromiscuous;
  EFI_IPv6_ADDRESS DestinationAddress;
  EFI_IPv6_ADDRESS StationAddress;
  UINT8 TrafficClass;
  UINT8 HopLimit;
  UINT32 FlowLabel;
  UINT32 ReceiveTimeout;
  UINT32 TransmitTimeout;
};
static_assert(sizeof(EFI_IP6_CONFIG_DATA) == 52);

struct [[gnu::packed]] EFI_IP6_HEADER {
  UINT32 VersionClassAndFlow;
  UINT16 PayloadLength;
  UINT8 NextHeader;
  UINT8 HopLimit;
  EFI_IPv6_ADDRESS SourceAddress;
  EFI_IPv6_ADDRESS DestinationAddress;
};
static_assert(sizeof(EFI_IP6_HEADER) == 40);

using EFI_IP6_FRAGMENT_DATA = NetworkFragment;

struct EFI_IP6_RECEIVE_DATA {
  EFI_TIME TimeStamp;
  EFI_EVENT RecycleSignal;
  UINT32 HeaderLength;
  EFI_IP6_HEADER* Header;
  UINT32 DataLength;
  UINT32 FragmentCount;
  EFI_IP6_FRAGMENT_DATA FragmentTable[1];  // the first of FragmentCount
};
static_assert(offsetof(EFI_IP6_RECEIVE_DATA, FragmentTable) == 48);

struct EFI_IP6_OVERRIDE_DATA;

struct EFI_IP6_TRANSMIT_DATA {
  EFI_IPv6_ADDRESS DestinationAddress;  // all zeros for the configured one
  EFI_IP6_OVERRIDE_DATA* OverrideData;
  UINT32 ExtHdrsLength;
  void* ExtHdrs;
  UINT8 NextHeader;
  UINT32 DataLength;
  UINT32 FragmentCount;
  EFI_IP6_FRAGMENT_DATA FragmentTable[1];  // the first of FragmentCount
};
static_assert(offsetof(EFI_IP6_TRANSMIT_DATA, FragmentTable) == 56);

struct EFI_IP6_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_IP6_RECEIVE_DATA* RxData;
    EFI_IP6_TRANSMIT_DATA* TxData;
  } Packet;
};
static_assert(sizeof(EFI_IP6_COMPLETION_TOKEN) == 24);

struct EFI_IP6_MODE_DATA;

struct EFI_IP6_PROTOCOL {
  static constexpr EFI_GUID Guid = "2C8759D5-5C2D-66EF-925F-B66C101957E2"_guid;

  EFI_STATUS (*GetModeData)(EFI_IP6_PROTOCOL* This, EFI_IP6_MODE_DATA* Mode,
                            EFI_MANAGED_NETWORK_CONFIG_DATA* LinkConfig, EFI_SIMPLE_NETWORK_MODE* LinkMode);
  EFI_STATUS (*Configure)(EFI_IP6_PROTOCOL* This, const EFI_IP6_CONFIG_DATA* Config);
  EFI_STATUS (*Groups)(EFI_IP6_PROTOCOL* This, BOOLEAN Join, const EFI_IPv6_ADDRESS* Group);
  EFI_STATUS (*Routes)(EFI_IP6_PROTOCOL* This, BOOLEAN Delete, const EFI_IPv6_ADDRESS* Destination,
                       UINT8 PrefixLength, const EFI_IPv6_ADDRESS* Gateway);
  EFI_STATUS (*Neighbors)(EFI_IP6_PROTOCOL* This, BOOLEAN Delete, const EFI_IPv6_ADDRESS* Target,
                          const EFI_MAC_ADDRESS* LinkAddress, UINT32 Timeout, BOOLEAN Override);
  EFI_STATUS (*Transmit)(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Receive)(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Cancel)(EFI_IP6_PROTOCOL* This, EFI_IP6_COMPLETION_TOKEN* Token);
  EFI_STATUS (*Poll)(EFI_IP6_PROTOCOL* This);
};
static_assert(sizeof(EFI_IP6_PROTOCOL) == 72);

// Configuration

enum EFI_IP6_CONFIG_DATA_TYPE : UINT32 { Ip6ConfigDataTypeInterfaceInfo };

struct EFI_IP6_ADDRESS_INFO {
  EFI_IPv6_ADDRESS Address;
  UINT8 PrefixLength;
};
static_assert(sizeof(EFI_IP6_ADDRESS_INFO) == 17);

struct EFI_IP6_ROUTE_TABLE;

struct EFI_IP6_CONFIG_INTERFACE_INFO {
  std::array<CHAR16, 32> Name;
  UINT8 IfType;
  UINT32 HwAddressSize;
  EFI_MAC_ADDRESS HwAddress;
  UINT32 AddressInfoCount;
  EFI_IP6_ADDRESS_INFO* AddressInfo;
  UINT32 RouteCount;
  EFI_IP6_ROUTE_TABLE* RouteTable;
};
static_assert(sizeof(EFI_IP6_CONFIG_INTERFACE_INFO) == 136);

struct EFI_IP6_CONFIG_PROTOCOL {
  static constexpr EFI_GUID Guid = "937FE521-95AE-4D1A-8929-48BCD90AD31A"_guid;

  EFI_STATUS (*SetData)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type, UINTN Size,
                        const void* Data);
  EFI_STATUS (*GetData)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type, UINTN* Size,
                        void* Data);
  EFI_STATUS (*RegisterDataNotify)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type,
                                   EFI_EVENT Event);
  EFI_STATUS (*UnregisterDataNotify)(EFI_IP6_CONFIG_PROTOCOL* This, EFI_IP6_CONFIG_DATA_TYPE Type,
                                     EFI_EVENT Event);
};
static_assert(sizeof(EFI_IP6_CONFIG_PROTOCOL) == 32);
