// A DHCP client for IPv4.
#pragma once

#include "uefi/driver_model.h"
#include "uefi/network_address.h"

struct EFI_DHCP4_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "9D9A39D8-BD42-4A73-A4D5-8EE94BE11380"_guid;
};

enum EFI_DHCP4_STATE : UINT32 {
  Dhcp4Stopped,
  Dhcp4Init,
  Dhcp4Selecting,
  Dhcp4Requesting,
  Dhcp4Bound,
  Dhcp4Renewing,
  Dhcp4Rebinding,
  Dhcp4InitReboot,
  Dhcp4Rebooting,
};

struct EFI_DHCP4_PACKET_OPTION {
  UINT8 OpCode;
  UINT8 Length;
  UINT8 Data[1];  // the first of Length
};

// As on the wire (RFC 2131): numbers are big-endian.
struct EFI_DHCP4_HEADER {
  UINT8 OpCode;
  UINT8 HwType;
  UINT8 HwAddrLen;
  UINT8 Hops;
  UINT32 Xid;
  UINT16 Seconds;
  UINT16 Reserved;
  EFI_IPv4_ADDRESS ClientAddr;
  EFI_IPv4_ADDRESS YourAddr;
  EFI_IPv4_ADDRESS ServerAddr;
  EFI_IPv4_ADDRESS GatewayAddr;
  std::array<UINT8, 16> ClientHwAddr;
  std::array<CHAR8, 64> ServerName;
  std::array<CHAR8, 128> BootFileName;
};
static_assert(sizeof(EFI_DHCP4_HEADER) == 236);

// The options follow it.
struct EFI_DHCP4_PACKET {
  UINT32 Size;    // of the whole buffer
  UINT32 Length;  // of the header, the magic number and the options
  EFI_DHCP4_HEADER Header;
  UINT32 Magic;
};
static_assert(sizeof(EFI_DHCP4_PACKET) == 248);

struct EFI_DHCP4_PROTOCOL;

using EFI_DHCP4_CALLBACK = EFI_STATUS (*)(EFI_DHCP4_PROTOCOL* This, void* Context, EFI_DHCP4_STATE State,
                                          UINT32 Event, EFI_DHCP4_PACKET* Packet,
                                          EFI_DHCP4_PACKET** NewPacket);

// A count of 0 asks for the default. Timeouts are in seconds, one for each try.
struct EFI_DHCP4_CONFIG_DATA {
  UINT32 DiscoverTryCount;
  UINT32* DiscoverTimeout;
  UINT32 RequestTryCount;
  UINT32* RequestTimeout;
  EFI_IPv4_ADDRESS ClientAddress;
  EFI_DHCP4_CALLBACK Dhcp4Callback;
  void* CallbackContext;
  UINT32 OptionCount;
  EFI_DHCP4_PACKET_OPTION** OptionList;
};
static_assert(sizeof(EFI_DHCP4_CONFIG_DATA) == 72);

struct EFI_DHCP4_MODE_DATA {
  EFI_DHCP4_STATE State;
  EFI_DHCP4_CONFIG_DATA ConfigData;
  EFI_IPv4_ADDRESS ClientAddress;
  EFI_MAC_ADDRESS ClientMacAddress;
  EFI_IPv4_ADDRESS ServerAddress;
  EFI_IPv4_ADDRESS RouterAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  UINT32 LeaseTime;
  EFI_DHCP4_PACKET* ReplyPacket;  // stays the client's
};
static_assert(sizeof(EFI_DHCP4_MODE_DATA) == 144);

struct EFI_DHCP4_TRANSMIT_RECEIVE_TOKEN;

struct EFI_DHCP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "8A219718-4EF5-4761-91C8-C0F04BDA9E56"_guid;

  EFI_STATUS (*GetModeData)(EFI_DHCP4_PROTOCOL* This, EFI_DHCP4_MODE_DATA* Mode);
  EFI_STATUS (*Configure)(EFI_DHCP4_PROTOCOL* This, const EFI_DHCP4_CONFIG_DATA* Config);
  EFI_STATUS (*Start)(EFI_DHCP4_PROTOCOL* This, EFI_EVENT Completion);
  EFI_STATUS (*RenewRebind)(EFI_DHCP4_PROTOCOL* This, BOOLEAN Rebind, EFI_EVENT Completion);
  EFI_STATUS (*Release)(EFI_DHCP4_PROTOCOL* This);
  EFI_STATUS (*Stop)(EFI_DHCP4_PROTOCOL* This);
  EFI_STATUS (*Build)(EFI_DHCP4_PROTOCOL* This, const EFI_DHCP4_PACKET* Seed, UINT32 DeleteCount,
                      const UINT8* DeleteList, UINT32 AppendCount, EFI_DHCP4_PACKET_OPTION** AppendList,
                      EFI_DHCP4_PACKET** NewPacket);
  EFI_STATUS (*TransmitReceive)(EFI_DHCP4_PROTOCOL* This, EFI_DHCP4_TRANSMIT_RECEIVE_TOKEN* Token);
  // The options point into the packet. Too small a count is corrected, with EFI_BUFFER_TOO_SMALL.
  EFI_STATUS (*Parse)(EFI_DHCP4_PROTOCOL* This, EFI_DHCP4_PACKET* Packet, UINT32* OptionCount,
                      EFI_DHCP4_PACKET_OPTION** OptionList);
};
static_assert(sizeof(EFI_DHCP4_PROTOCOL) == 72);
