// A TFTP client for IPv4.
#pragma once

#include "uefi/driver_model.h"
#include "uefi/network_address.h"

struct EFI_MTFTP4_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "2FE800BE-8F01-4AA6-946B-D71388E1833F"_guid;
};

inline constexpr UINT16 EFI_MTFTP4_OPCODE_RRQ = 1;
inline constexpr UINT16 EFI_MTFTP4_OPCODE_DATA = 3;
inline constexpr UINT16 EFI_MTFTP4_OPCODE_ACK = 4;
inline constexpr UINT16 EFI_MTFTP4_OPCODE_ERROR = 5;
inline constexpr UINT16 EFI_MTFTP4_OPCODE_OACK = 6;

// A packet as on the wire, at any alignment. It begins with its big-endian opcode.
struct EFI_MTFTP4_PACKET;

// The opcode and the block number.
inline constexpr UINTN TftpDataHeaderSize = 4;

// RFC 1350 and RFC 2348.
inline constexpr UINT16 TftpServerPort = 69;
inline constexpr UINT16 TftpDefaultBlockSize = 512;
inline constexpr UINT16 TftpSmallestBlockSize = 8;
inline constexpr UINT16 TftpLargestBlockSize = 65464;

struct EFI_MTFTP4_CONFIG_DATA {
  BOOLEAN UseDefaultSetting;
  EFI_IPv4_ADDRESS StationIp;
  EFI_IPv4_ADDRESS SubnetMask;
  UINT16 LocalPort;
  EFI_IPv4_ADDRESS GatewayIp;
  EFI_IPv4_ADDRESS ServerIp;
  UINT16 InitialServerPort;
  UINT16 TryCount;
  UINT16 TimeoutValue;  // seconds
};
static_assert(sizeof(EFI_MTFTP4_CONFIG_DATA) == 26);

struct EFI_MTFTP4_OPTION {
  const CHAR8* OptionStr;
  const CHAR8* ValueStr;
};

struct EFI_MTFTP4_MODE_DATA;
struct EFI_MTFTP4_OVERRIDE_DATA;
struct EFI_MTFTP4_PROTOCOL;

struct EFI_MTFTP4_TOKEN {
  EFI_STATUS Status;
  EFI_EVENT Event;  // without one, the call returns when the transfer has ended
  const EFI_MTFTP4_OVERRIDE_DATA* OverrideData;
  const CHAR8* Filename;
  const CHAR8* ModeStr;
  UINT32 OptionCount;
  const EFI_MTFTP4_OPTION* OptionList;
  UINT64 BufferSize;  // afterwards, the size of the file
  void* Buffer;
  void* Context;
  // An error from either ends the transfer with EFI_ABORTED.
  EFI_STATUS (*CheckPacket)(EFI_MTFTP4_PROTOCOL* This, EFI_MTFTP4_TOKEN* Token, UINT16 PacketLen,
                            const EFI_MTFTP4_PACKET* Packet);
  EFI_STATUS (*TimeoutCallback)(EFI_MTFTP4_PROTOCOL* This, EFI_MTFTP4_TOKEN* Token);
  EFI_STATUS (*PacketNeeded)(EFI_MTFTP4_PROTOCOL* This, EFI_MTFTP4_TOKEN* Token, UINT16* Length, void** Data);
};
static_assert(sizeof(EFI_MTFTP4_TOKEN) == 104);

struct EFI_MTFTP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "78247C57-63DB-4708-99C2-A8B4A9A61F6B"_guid;

  EFI_STATUS (*GetModeData)(EFI_MTFTP4_PROTOCOL* This, EFI_MTFTP4_MODE_DATA* Mode);
  EFI_STATUS (*Configure)(EFI_MTFTP4_PROTOCOL* This, const EFI_MTFTP4_CONFIG_DATA* Config);
  // Packet, the server's first answer, comes from the pool. An error packet is given too.
  EFI_STATUS (*GetInfo)(EFI_MTFTP4_PROTOCOL* This, const EFI_MTFTP4_OVERRIDE_DATA* Override,
                        const CHAR8* Filename, const CHAR8* ModeStr, UINT8 OptionCount,
                        const EFI_MTFTP4_OPTION* OptionList, UINT32* PacketLength,
                        EFI_MTFTP4_PACKET** Packet);
  // OptionList comes from the pool, and points into the packet.
  EFI_STATUS (*ParseOptions)(EFI_MTFTP4_PROTOCOL* This, UINT32 PacketLen, const EFI_MTFTP4_PACKET* Packet,
                             UINT32* OptionCount, EFI_MTFTP4_OPTION** OptionList);
  EFI_STATUS (*ReadFile)(EFI_MTFTP4_PROTOCOL* This, EFI_MTFTP4_TOKEN* Token);
  EFI_STATUS (*WriteFile)(EFI_MTFTP4_PROTOCOL* This, EFI_MTFTP4_TOKEN* Token);
  EFI_STATUS (*ReadDirectory)(EFI_MTFTP4_PROTOCOL* This, EFI_MTFTP4_TOKEN* Token);
  EFI_STATUS (*Poll)(EFI_MTFTP4_PROTOCOL* This);
};
static_assert(sizeof(EFI_MTFTP4_PROTOCOL) == 64);
