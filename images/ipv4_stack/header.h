// The IPv4 header: as a value in host byte order, and as the bytes of the wire.
#pragma once

#include "ipv4_stack/options.h"
#include "uefi/ip4.h"

inline constexpr UINT8 Ip4Version = 4;
inline constexpr UINT32 Ip4MinHeaderLength = sizeof(EFI_IP4_HEADER);
inline constexpr UINT32 Ip4MaxDatagramLength = 0xFFFF;

inline constexpr UINT16 Ip4DontFragment = 0x4000;
inline constexpr UINT16 Ip4MoreFragments = 0x2000;
inline constexpr UINT16 Ip4OffsetMask = 0x1FFF;
inline constexpr UINT32 Ip4FragmentUnit = 8;

inline constexpr UINT8 Ip4ProtocolIcmp = 1;
inline constexpr UINT8 Ip4ProtocolIgmp = 2;

// The version is always 4, and the header's length follows from the options beside it.
struct IP4_HOST_HEADER {
  UINT8 Tos = 0;
  UINT16 TotalLen = 0;
  UINT16 Id = 0;
  UINT16 Fragment = 0;
  UINT8 Ttl = 0;
  UINT8 Protocol = 0;
  UINT16 Checksum = 0;  // as on the wire
  UINT32 Src = 0;
  UINT32 Dst = 0;

  UINT32 FragmentOffset() const { return (Fragment & Ip4OffsetMask) * Ip4FragmentUnit; }
  bool HasMoreFragments() const { return (Fragment & Ip4MoreFragments) != 0; }
  bool MustNotFragment() const { return (Fragment & Ip4DontFragment) != 0; }

  friend bool operator==(const IP4_HOST_HEADER&, const IP4_HOST_HEADER&) = default;
};

struct alignas(UINT32) Ip4WireHeader {
  EFI_IP4_HEADER Fixed;
  std::array<UINT8, Ip4MaxOptionsLength> OptionArea;

  UINT8 Version() const { return Fixed.VersionAndLength >> 4; }
  UINT32 Length() const { return (Fixed.VersionAndLength & 0x0F) * sizeof(UINT32); }
  ByteSpan Bytes() const { return BytesAt(this, Length()); }

  // Only for a length that covers the fixed part.
  ByteSpan Options() const { return Bytes().subspan(Ip4MinHeaderLength); }
};
static_assert(sizeof(Ip4WireHeader) == 60);

IP4_HOST_HEADER Ip4HeaderFromWire(const EFI_IP4_HEADER& Wire);

// Every field as it stands. Both write in place, into the record that goes with the frame: returned as
// values, the copies of the 60 bytes add a tenth to what the driver does for each frame.
void Ip4HeaderToWire(const IP4_HOST_HEADER& Head, const Ip4Options& Options, Ip4WireHeader& Wire);

// The header to go in front of this much data: with the options that belong in this piece, its total length
// and its checksum. EFI_BAD_BUFFER_SIZE if no datagram is that long, and then Wire is as it was.
EFI_STATUS Ip4PutHeader(const IP4_HOST_HEADER& Head, const Ip4Options& Options, UINT32 DataLength,
                        Ip4WireHeader& Wire);
