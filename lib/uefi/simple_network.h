// A network interface that sends and receives whole frames.
#pragma once

#include "uefi/network_address.h"

// Describes a network interface through a table of functions and a Mode that shows its state,
// addresses and filters. Start takes it from stopped to started and Initialize to initialized, the
// state in which frames can pass; Shutdown and Stop lead back in that order. Transmit only queues
// a frame, so its buffer must stay untouched until GetStatus hands it back. Receive takes a
// waiting frame, and WaitForPacket lets a caller sleep until there is one.
enum EFI_SIMPLE_NETWORK_STATE : UINT32 {
  EfiSimpleNetworkStopped,
  EfiSimpleNetworkStarted,
  EfiSimpleNetworkInitialized,
};

// Bits to combine: unicast with broadcast is 0x01 | 0x04 = 0x05. ReceiveFilterMask in the mode
// tells which ones the interface supports.
inline constexpr UINT32 EFI_SIMPLE_NETWORK_RECEIVE_UNICAST = 0x01;
inline constexpr UINT32 EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST = 0x02;
inline constexpr UINT32 EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST = 0x04;
inline constexpr UINT32 EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS = 0x08;
inline constexpr UINT32 EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS_MULTICAST = 0x10;

// Bits of the InterruptStatus that GetStatus gives. They share values with the receive filters but
// have nothing to do with them.
inline constexpr UINT32 EFI_SIMPLE_NETWORK_RECEIVE_INTERRUPT = 0x01;
inline constexpr UINT32 EFI_SIMPLE_NETWORK_TRANSMIT_INTERRUPT = 0x02;

inline constexpr UINTN MAX_MCAST_FILTER_CNT = 16;

// An `IfType`, as ARP and DHCP number hardware.
inline constexpr UINT8 EthernetIfType = 1;
// The bytes of an EFI_MAC_ADDRESS that an Ethernet address fills; the rest are 0.
inline constexpr UINTN EthernetAddressSize = 6;

struct EFI_SIMPLE_NETWORK_MODE {
  EFI_SIMPLE_NETWORK_STATE State;
  UINT32 HwAddressSize;
  UINT32 MediaHeaderSize;
  UINT32 MaxPacketSize;  // without the media header
  UINT32 NvRamSize;
  UINT32 NvRamAccessSize;
  UINT32 ReceiveFilterMask;
  UINT32 ReceiveFilterSetting;
  UINT32 MaxMCastFilterCount;
  // Only this many entries of MCastFilter are in use, and never more than MaxMCastFilterCount.
  UINT32 MCastFilterCount;
  std::array<EFI_MAC_ADDRESS, MAX_MCAST_FILTER_CNT> MCastFilter;
  EFI_MAC_ADDRESS CurrentAddress;
  EFI_MAC_ADDRESS BroadcastAddress;
  EFI_MAC_ADDRESS PermanentAddress;
  UINT8 IfType;
  BOOLEAN MacAddressChangeable;
  BOOLEAN MultipleTxSupported;
  BOOLEAN MediaPresentSupported;
  // Means something only when MediaPresentSupported is true.
  BOOLEAN MediaPresent;
};
// Ten 4-byte members and 19 addresses of 32 bytes put IfType at 40 + 608 = 648; five single bytes
// and three of padding make 656.
static_assert(sizeof(EFI_SIMPLE_NETWORK_MODE) == 656 && offsetof(EFI_SIMPLE_NETWORK_MODE, IfType) == 648);

// What Statistics gives; a count that an interface does not keep is all ones.
struct EFI_NETWORK_STATISTICS {
  UINT64 RxTotalFrames;
  UINT64 RxGoodFrames;
  UINT64 RxUndersizeFrames;
  UINT64 RxOversizeFrames;
  UINT64 RxDroppedFrames;
  UINT64 RxUnicastFrames;
  UINT64 RxBroadcastFrames;
  UINT64 RxMulticastFrames;
  UINT64 RxCrcErrorFrames;
  UINT64 RxTotalBytes;
  UINT64 TxTotalFrames;
  UINT64 TxGoodFrames;
  UINT64 TxUndersizeFrames;
  UINT64 TxOversizeFrames;
  UINT64 TxDroppedFrames;
  UINT64 TxUnicastFrames;
  UINT64 TxBroadcastFrames;
  UINT64 TxMulticastFrames;
  UINT64 TxCrcErrorFrames;
  UINT64 TxTotalBytes;
  UINT64 Collisions;
  UINT64 UnsupportedProtocol;
  UINT64 RxDuplicatedFrames;
  UINT64 RxDecryptErrorFrames;
  UINT64 TxErrorFrames;
  UINT64 TxRetryFrames;
};
static_assert(sizeof(EFI_NETWORK_STATISTICS) == 208);

struct EFI_SIMPLE_NETWORK_PROTOCOL {
  static constexpr EFI_GUID Guid = "A19832B9-AC25-11D3-9A2D-0090273FC14D"_guid;

  UINT64 Revision;
  EFI_STATUS (*Start)(EFI_SIMPLE_NETWORK_PROTOCOL* This);
  EFI_STATUS (*Stop)(EFI_SIMPLE_NETWORK_PROTOCOL* This);
  EFI_STATUS (*Initialize)(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN ExtraRxBufferSize,
                           UINTN ExtraTxBufferSize);
  EFI_STATUS (*Reset)(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN ExtendedVerification);
  EFI_STATUS (*Shutdown)(EFI_SIMPLE_NETWORK_PROTOCOL* This);
  // Enable is applied before Disable, so a bit in both ends up off. From a setting of 0x01,
  // enabling 0x06 and disabling 0x04 leaves 0x03. With ResetMCastFilter true, the list passed in
  // is ignored.
  EFI_STATUS (*ReceiveFilters)(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINT32 Enable, UINT32 Disable,
                               BOOLEAN ResetMCastFilter, UINTN MCastFilterCount,
                               const EFI_MAC_ADDRESS* MCastFilter);
  // With Reset true the permanent address returns and New is ignored.
  EFI_STATUS (*StationAddress)(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN Reset, const EFI_MAC_ADDRESS* New);
  EFI_STATUS (*Statistics)(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN Reset, UINTN* Size, void* Table);
  EFI_STATUS (*MCastIpToMac)(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN Ipv6, const EFI_IP_ADDRESS* Ip,
                             EFI_MAC_ADDRESS* Mac);
  // Offset and Size must be multiples of NvRamAccessSize.
  EFI_STATUS (*NvData)(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN Read, UINTN Offset, UINTN Size, void* Data);
  // `TxBuffer` gets a frame that has been sent and may be used again, or null.
  EFI_STATUS (*GetStatus)(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINT32* InterruptStatus, void** TxBuffer);
  // With a HeaderSize of 0 the frame already has its media header.
  EFI_STATUS (*Transmit)(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN HeaderSize, UINTN Size, void* Frame,
                         const EFI_MAC_ADDRESS* Source, const EFI_MAC_ADDRESS* Destination,
                         const UINT16* Protocol);
  // Size is the buffer's size on entry and the frame's length on return. If the buffer is too
  // small, Size tells what is needed. The outputs for the header may be null.
  EFI_STATUS (*Receive)(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN* HeaderSize, UINTN* Size, void* Frame,
                        EFI_MAC_ADDRESS* Source, EFI_MAC_ADDRESS* Destination, UINT16* Protocol);
  EFI_EVENT WaitForPacket;
  EFI_SIMPLE_NETWORK_MODE* Mode;
};
static_assert(sizeof(EFI_SIMPLE_NETWORK_PROTOCOL) == 128);

inline constexpr UINT64 EFI_SIMPLE_NETWORK_PROTOCOL_REVISION = 0x00010000;
