#include "services/network/dhcp_message.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "net/checksum.h"
#include "net/ip4_address.h"
#include "services/network/udp.h"
#include "uefi/ip4.h"
#include "uefi/simple_network.h"

namespace services {
namespace {

constexpr UINT16 ServerPort = 67;
constexpr UINT16 ClientPort = 68;
constexpr UINT8 BootRequest = 1;
constexpr UINT8 BootReply = 2;
constexpr UINT16 AnswerByBroadcast = std::byteswap(UINT16{0x8000});
constexpr UINT32 MagicCookie = std::byteswap(UINT32{0x63825363});
constexpr UINTN ShortestMessage = 300;  // what BOOTP relays pass on

constexpr UINTN MessageOffset = offsetof(EFI_DHCP4_PACKET, Header);
constexpr UINTN FixedPartSize = sizeof(EFI_DHCP4_PACKET) - MessageOffset;

constexpr UINT8 Ip4Version = 4;
constexpr UINT16 FragmentBits = std::byteswap(UINT16{0x3FFF});

// What a whole datagram from a DHCP server to a client carries.
Result<ByteSpan> MessageIn(ByteSpan Datagram) {
  const auto Header = TRY(ReadAt<EFI_IP4_HEADER>(Datagram));
  const UINTN HeaderLength = (Header.VersionAndLength & 0xF) * sizeof(UINT32);
  const ByteSpan Whole = TRY(SliceAt(Datagram, 0, std::byteswap(Header.TotalLength)));
  if (Header.VersionAndLength >> 4 != Ip4Version || HeaderLength < sizeof(Header) ||
      HeaderLength > Whole.size() || Header.Protocol != UdpProtocolNumber ||
      (Header.Fragmentation & FragmentBits) != 0 ||
      NetblockChecksum(Whole.first(HeaderLength)) != NetChecksumIntact) {
    return Failure(EFI_PROTOCOL_ERROR);
  }
  const UdpDatagram Udp =
      TRY(UdpDatagram::Parse(Header.SourceAddress, Header.DestinationAddress, Whole.subspan(HeaderLength)));
  if (Udp.From.Port != ServerPort || Udp.To.Port != ClientPort) {
    return Failure(EFI_PROTOCOL_ERROR);
  }
  return Udp.Payload;
}

Result<Buffer> Broadcast(ByteSpan Message) {
  const UdpDatagram Udp{{{}, ClientPort}, {ToIp4Address(Ip4AllOnes), ServerPort}, Message};
  const auto Length = static_cast<UINT16>(sizeof(EFI_IP4_HEADER) + sizeof(UdpHeader) + Message.size());
  EFI_IP4_HEADER Header{.VersionAndLength = Ip4Version << 4 | sizeof(EFI_IP4_HEADER) / sizeof(UINT32),
                        .TotalLength = std::byteswap(Length),
                        .TimeToLive = UdpTimeToLive,
                        .Protocol = UdpProtocolNumber,
                        .DestinationAddress = Udp.To.Address};
  Header.Checksum = NetChecksumField(NetblockChecksum(BytesOf(Header)));
  return ByteWriter().Write(Header).Write(Udp.Header()).WriteBytes(Message).Finish();
}

template <typename T>
void WriteOption(ByteWriter& Message, DhcpOptionCode Code, const T& Value) {
  Message.Write(Code).Write(UINT8{sizeof(Value)}).Write(Value);
}

}  // namespace

Result<Vector<EFI_DHCP4_PACKET_OPTION*>> DhcpOptionsOf(EFI_DHCP4_PACKET& Packet) {
  if (Packet.Length < FixedPartSize || Packet.Size < MessageOffset + Packet.Length ||
      Packet.Magic != MagicCookie) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const MutableByteSpan Area = MutableBytesAt(&Packet + 1, Packet.Length - FixedPartSize);
  Vector<EFI_DHCP4_PACKET_OPTION*> Options;
  for (ByteReader Reader(Area); !Reader.AtEnd();) {
    auto* Option = reinterpret_cast<EFI_DHCP4_PACKET_OPTION*>(&Area[Reader.Position()]);
    const auto Code = TRY(Reader.Read<DhcpOptionCode>());
    if (Code == DhcpOptionCode::End) {
      break;
    }
    if (Code != DhcpOptionCode::Pad) {
      TRY(Reader.Skip(TRY(Reader.Read<UINT8>())));
      TRY(Options.Append(Option));
    }
  }
  return Options;
}

Result<DhcpReply> DhcpReply::Parse(ByteSpan Datagram) {
  const ByteSpan Message = TRY(MessageIn(Datagram));
  const UINTN Size = MessageOffset + Message.size();
  DhcpReply Reply;
  Reply.mPacket = TRY(NewRecord<EFI_DHCP4_PACKET>(Size));
  Reply.mPacket->Size = static_cast<UINT32>(Size);
  Reply.mPacket->Length = static_cast<UINT32>(Message.size());
  CopyBytes(MutableBytesAt(Reply.Packet(), Size).subspan(MessageOffset), Message);
  Reply.mOptions = TRY(DhcpOptionsOf(*Reply.mPacket));
  if (Reply.mPacket->Header.OpCode != BootReply) {
    return Failure(EFI_PROTOCOL_ERROR);
  }
  return Reply;
}

Result<Buffer> BuildDhcpDatagram(DhcpMessageType Type, UINT32 Xid, const EthernetAddress& Client,
                                 const DhcpReply* Answer, ByteSpan MoreOptions) {
  EFI_DHCP4_HEADER Header{.OpCode = BootRequest,
                          .HwType = EthernetIfType,
                          .HwAddrLen = sizeof(Client),
                          .Xid = Xid,
                          .Reserved = AnswerByBroadcast};
  CopyBytes(Header.ClientHwAddr, Client);
  ByteWriter Message;
  Message.Write(Header).Write(MagicCookie);
  WriteOption(Message, DhcpOptionCode::MessageType, Type);
  if (Answer != nullptr) {
    WriteOption(Message, DhcpOptionCode::RequestedAddress, Answer->Packet()->Header.YourAddr);
    WriteOption(Message, DhcpOptionCode::ServerId,
                Answer->Option<EFI_IPv4_ADDRESS>(DhcpOptionCode::ServerId).value_or(EFI_IPv4_ADDRESS{}));
  }
  Message.WriteBytes(MoreOptions).Write(DhcpOptionCode::End);
  Message.WriteZeros(ShortestMessage - std::min(Message.size(), ShortestMessage));
  const Buffer Bytes = TRY(Message.Finish());
  return Broadcast(Bytes);
}

}  // namespace services
