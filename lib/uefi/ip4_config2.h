// An interface's IPv4 configuration: its policy, address, gateways and DNS servers.
#pragma once

#include "uefi/ip4.h"

enum EFI_IP4_CONFIG2_DATA_TYPE : UINT32 {
  Ip4Config2DataTypeInterfaceInfo,  // EFI_IP4_CONFIG2_INTERFACE_INFO, then its routes; read-only
  Ip4Config2DataTypePolicy,         // EFI_IP4_CONFIG2_POLICY
  Ip4Config2DataTypeManualAddress,  // an array of EFI_IP4_CONFIG2_MANUAL_ADDRESS
  Ip4Config2DataTypeGateway,        // an array of EFI_IPv4_ADDRESS
  Ip4Config2DataTypeDnsServer,      // an array of EFI_IPv4_ADDRESS
  Ip4Config2DataTypeMaximum,
};

enum EFI_IP4_CONFIG2_POLICY : UINT32 {
  Ip4Config2PolicyStatic,
  Ip4Config2PolicyDhcp,
};

struct EFI_IP4_CONFIG2_INTERFACE_INFO {
  std::array<CHAR16, 32> Name;
  UINT8 IfType;
  UINT32 HwAddressSize;
  EFI_MAC_ADDRESS HwAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  UINT32 RouteTableSize;  // in routes
  EFI_IP4_ROUTE_TABLE* RouteTable;
};
static_assert(sizeof(EFI_IP4_CONFIG2_INTERFACE_INFO) == 128);

struct EFI_IP4_CONFIG2_MANUAL_ADDRESS {
  EFI_IPv4_ADDRESS Address;
  EFI_IPv4_ADDRESS SubnetMask;
};
static_assert(sizeof(EFI_IP4_CONFIG2_MANUAL_ADDRESS) == 8);

struct EFI_IP4_CONFIG2_PROTOCOL {
  static constexpr EFI_GUID Guid = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;

  EFI_STATUS (*SetData)(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE DataType, UINTN DataSize,
                        const void* Data);
  EFI_STATUS (*GetData)(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE DataType, UINTN* DataSize,
                        void* Data);
  EFI_STATUS (*RegisterDataNotify)(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE DataType,
                                   EFI_EVENT Event);
  EFI_STATUS (*UnregisterDataNotify)(EFI_IP4_CONFIG2_PROTOCOL* This, EFI_IP4_CONFIG2_DATA_TYPE DataType,
                                     EFI_EVENT Event);
};
static_assert(sizeof(EFI_IP4_CONFIG2_PROTOCOL) == 32);
