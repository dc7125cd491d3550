#include "ipv4_stack/header.h"

#include "base/arithmetic.h"
#include "net/checksum.h"
#include "net/ip4_address.h"

IP4_HOST_HEADER Ip4HeaderFromWire(const EFI_IP4_HEADER& Wire) {
  return {.Tos = Wire.TypeOfService,
          .TotalLen = ByteSwap16(Wire.TotalLength),
          .Id = ByteSwap16(Wire.Identification),
          .Fragment = ByteSwap16(Wire.Fragmentation),
          .Ttl = Wire.TimeToLive,
          .Protocol = Wire.Protocol,
          .Checksum = Wire.Checksum,
          .Src = ToHostOrder(Wire.SourceAddress),
          .Dst = ToHostOrder(Wire.DestinationAddress)};
}

Ip4WireHeader Ip4HeaderToWire(const IP4_HOST_HEADER& Head, const Ip4Options& Options) {
  const UINT32 Words = (Ip4MinHeaderLength + Options.PaddedLength()) / sizeof(UINT32);
  Ip4WireHeader Wire{.Fixed = {.VersionAndLength = static_cast<UINT8>(Ip4Version << 4 | Words),
                               .TypeOfService = Head.Tos,
                               .TotalLength = ByteSwap16(Head.TotalLen),
                               .Identification = ByteSwap16(Head.Id),
                               .Fragmentation = ByteSwap16(Head.Fragment),
                               .TimeToLive = Head.Ttl,
                               .Protocol = Head.Protocol,
                               .Checksum = Head.Checksum,
                               .SourceAddress = ToIp4Address(Head.Src),
                               .DestinationAddress = ToIp4Address(Head.Dst)}};
  CopyBytes(Wire.OptionArea, Options.Bytes());
  return Wire;
}

Result<Ip4WireHeader> Ip4PutHeader(IP4_HOST_HEADER Head, const Ip4Options& Options, UINT32 DataLength) {
  const Ip4Options Carried = Ip4CopyOptions(Options, Head.FragmentOffset() == 0);
  const UINT32 HeadLen = Ip4MinHeaderLength + Carried.PaddedLength();
  if (DataLength > Ip4MaxDatagramLength - HeadLen) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  Head.TotalLen = static_cast<UINT16>(HeadLen + DataLength);
  Head.Checksum = 0;
  Ip4WireHeader Wire = Ip4HeaderToWire(Head, Carried);
  Wire.Fixed.Checksum = NetChecksumField(NetblockChecksum(Wire.Bytes()));
  return Wire;
}
