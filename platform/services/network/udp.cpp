#include "services/network/udp.h"

#include "base/byte_reader.h"
#include "net/checksum.h"

namespace services {
namespace {

// What RFC 768 sums before the datagram.
struct alignas(UINT32) PseudoHeader {
  EFI_IPv4_ADDRESS Source;
  EFI_IPv4_ADDRESS Destination;
  BigEndian16 Protocol;
  BigEndian16 Length;
};
static_assert(sizeof(PseudoHeader) == 12);

// The sum that NetblockChecksum gives over Front, which is whole aligned words: the few words of a header
// are added as they stand, without the steps that bring a block of any length and alignment to its words.
template <typename T>
UINT16 SumOfWords(const T& Front) {
  static_assert(sizeof(T) % sizeof(UINT32) == 0 && alignof(T) >= alignof(UINT32));
  UINT64 Sum = 0;
  for (UINTN At = 0; At < sizeof(T); At += sizeof(UINT32)) {
    Sum += *reinterpret_cast<const UINT32*>(reinterpret_cast<const UINT8*>(&Front) + At);
  }
  return NetChecksumFold(Sum);
}

}  // namespace

// The header and the payload lie together, and are summed in one pass.
Result<UdpDatagram> UdpDatagram::Parse(EFI_IPv4_ADDRESS Source, EFI_IPv4_ADDRESS Destination,
                                       ByteSpan Bytes) {
  ByteReader Reader(Bytes, EFI_PROTOCOL_ERROR);
  const auto Header = TRY(Reader.Read<UdpHeader>());
  if (Header.Length < sizeof(Header)) {
    return Failure(EFI_PROTOCOL_ERROR);
  }
  const UdpDatagram Datagram{{Source, Header.SourcePort},
                             {Destination, Header.DestinationPort},
                             TRY(Reader.Take(Header.Length - sizeof(Header)))};
  const PseudoHeader Front{Source, Destination, UdpProtocolNumber, Header.Length};
  if (Header.Checksum != 0 &&
      NetChecksumCombine(SumOfWords(Front), NetblockChecksum(Bytes.first(Header.Length))) !=
          NetChecksumIntact) {
    return Failure(EFI_PROTOCOL_ERROR);
  }
  return Datagram;
}

UdpHeader UdpDatagram::Header() const {
  UdpHeader Made{From.Port, To.Port, static_cast<UINT16>(sizeof(UdpHeader) + Payload.size()), 0};
  const struct alignas(UINT32) {
    PseudoHeader Pseudo;
    UdpHeader Header;
  } Front{{From.Address, To.Address, UdpProtocolNumber, Made.Length}, Made};
  const UINT16 Sum = NetChecksumCombine(SumOfWords(Front), NetblockChecksum(Payload));
  // A field of 0 would say that there is no checksum.
  Made.Checksum = Sum == NetChecksumIntact ? Sum : NetChecksumField(Sum);
  return Made;
}

}  // namespace services
