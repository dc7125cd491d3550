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

void Ip4HeaderToWire(const IP4_HOST_HEADER& Head, const Ip4Options& Options, Ip4WireHeader& Wire) {
  const UINT32 Words = (Ip4MinHeaderLength + Options.PaddedLength()) / sizeof(UINT32);
  // Only the bytes of the header are written: nothing reads the option area beyond them.
  Wire.Fixed = {.VersionAndLength = static_cast<UINT8>(Ip4Version << 4 | Words),
                .TypeOfService = Head.Tos,
                .TotalLength = ByteSwap16(Head.TotalLen),
                .Identification = ByteSwap16(Head.Id),
                .Fragmentation = ByteSwap16(Head.Fragment),
                .TimeToLive = Head.Ttl,
                .Protocol = Head.Protocol,
                .Checksum = Head.Checksum,
                .SourceAddress = ToIp4Address(Head.Src),
                .DestinationAddress = ToIp4Address(Head.Dst)};
  if (Words * sizeof(UINT32) != Ip4MinHeaderLength) {
    const MutableByteSpan Area = MutableByteSpan(Wire.OptionArea).first(Options.PaddedLength());
    const MutableByteSpan Padding = Area.subspan(CopyBytes(Area, Options.Bytes()));
    ZeroMem(Padding.data(), Padding.size());
  }
}

EFI_STATUS Ip4PutHeader(const IP4_HOST_HEADER& Head, const Ip4Options& Options, UINT32 DataLength,
                        Ip4WireHeader& Wire) {
  const Ip4Options Carried = Ip4CopyOptions(Options, Head.FragmentOffset() == 0);
  const UINT32 HeadLen = Ip4MinHeaderLength + Carried.PaddedLength();
  if (DataLength > Ip4MaxDatagramLength - HeadLen) {
    return EFI_BAD_BUFFER_SIZE;
  }
  Ip4HeaderToWire(Head, Carried, Wire);
  Wire.Fixed.TotalLength = ByteSwap16(static_cast<UINT16>(HeadLen + DataLength));
  Wire.Fixed.Checksum = 0;
  Wire.Fixed.Checksum = NetChecksumField(NetblockChecksum(Wire.Bytes()));
  return EFI_SUCCESS;
}
