// UDP datagrams over IPv4 (RFC 768).
#pragma once

#include "base/result.h"
#include "services/network/ethernet.h"

namespace services {

inline constexpr UINT8 UdpProtocolNumber = 17;
inline constexpr UINT8 UdpTimeToLive = 64;

struct UdpHeader {
  BigEndian16 SourcePort;
  BigEndian16 DestinationPort;
  BigEndian16 Length;
  UINT16 Checksum;
};
static_assert(sizeof(UdpHeader) == 8);

struct UdpEnd {
  EFI_IPv4_ADDRESS Address;
  UINT16 Port;
};

struct UdpDatagram {
  // Bytes is the payload of an IPv4 datagram. A wrong length or checksum gives EFI_PROTOCOL_ERROR.
  static Result<UdpDatagram> Parse(EFI_IPv4_ADDRESS Source, EFI_IPv4_ADDRESS Destination, ByteSpan Bytes);

  UdpHeader Header() const;

  UdpEnd From;
  UdpEnd To;
  ByteSpan Payload;
};

}  // namespace services
