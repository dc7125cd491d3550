#include "services/network/udp.h"

#include "base/byte_reader.h"
#include "net/checksum.h"

namespace services {
namespace {

UINT16 SumOf(const UdpDatagram& Datagram, const UdpHeader& Header) {
  const struct {
    EFI_IPv4_ADDRESS Source;
    EFI_IPv4_ADDRESS Destination;
    BigEndian16 Protocol;
    BigEndian16 Length;
    UdpHeader Header;
  } Front{Datagram.From.Address, Datagram.To.Address, UdpProtocolNumber, Header.Length, Header};
  return NetChecksumCombine(NetblockChecksum(BytesOf(Front)), NetblockChecksum(Datagram.Payload));
}

}  // namespace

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
  if (Header.Checksum != 0 && SumOf(Datagram, Header) != NetChecksumIntact) {
    return Failure(EFI_PROTOCOL_ERROR);
  }
  return Datagram;
}

UdpHeader UdpDatagram::Header() const {
  UdpHeader Made{From.Port, To.Port, static_cast<UINT16>(sizeof(UdpHeader) + Payload.size()), 0};
  const UINT16 Sum = SumOf(*this, Made);
  // A field of 0 would say that there is no checksum.
  Made.Checksum = Sum == NetChecksumIntact ? Sum : NetChecksumField(Sum);
  return Made;
}

}  // namespace services
