#include "ipv4_stack/icmp.h"

#include "ipv4_stack/addressing.h"
#include "ipv4_stack/delivery.h"
#include "ipv4_stack/output.h"
#include "ipv4_stack/service.h"
#include "net/checksum.h"
#include "net/ip4_address.h"

namespace {

enum class IcmpType : UINT8 {
  EchoReply = 0,
  DestinationUnreachable = 3,
  SourceQuench = 4,
  Redirect = 5,
  EchoRequest = 8,
  TimeExceeded = 11,
  ParameterProblem = 12,
  Timestamp = 13,
  InformationRequest = 15,
  InformationReply = 16,
};

struct IcmpHeader {
  IcmpType Type;
  UINT8 Code;
  UINT16 Checksum;
  EFI_IPv4_ADDRESS Gateway;  // in a redirect; other types use these bytes otherwise
};
static_assert(sizeof(IcmpHeader) == 8);

constexpr UINT8 EchoReplyTtl = 64;

constexpr EFI_IP4_ICMP_TYPE mIp4IcmpTypeList[] = {
    {0, 0},  {3, 0},  {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7},  {3, 8},  {3, 9},  {3, 10},
    {3, 11}, {3, 12}, {4, 0}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {8, 0}, {11, 0}, {11, 1}, {12, 0},
};

Result<IP4_HOST_HEADER> QuotedHeader(const NBUF& Message) {
  return Ip4HeaderFromWire(TRY(NetbufRead<EFI_IP4_HEADER>(Message, sizeof(IcmpHeader))));
}

// Only the router that a child now sends this traffic to may name another, and only the cache changes.
EFI_STATUS Ip4IcmpRedirect(IP4_SERVICE_CONTEXT& Service, const Ip4Datagram& Datagram, UINT32 Gateway) {
  const IP4_HOST_HEADER Quoted = TRY(QuotedHeader(Datagram.Packet));
  IP4_LINK_INTERFACE* Interface = Ip4InterfaceOfAddress(Service, Quoted.Src);
  if (Interface == nullptr || !NetIp4SameSubnet(Gateway, Interface->Ip, Interface->SubnetMask)) {
    return EFI_INVALID_PARAMETER;
  }
  for (IP4_CHILD_INSTANCE& Child : Interface->IpInstances) {
    IP4_RT_CACHE_ENTRY* Cached = Ip4RouteCacheLookup(*Child.RouteTable, Quoted.Dst, Quoted.Src);
    if (Cached != nullptr && Cached->NextHop == Datagram.Head.Src) {
      Cached->NextHop = Gateway;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS Ip4IcmpErrorInput(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram) {
  TRY(QuotedHeader(Datagram.Packet));
  Datagram.Clip.Status = EFI_ICMP_ERROR;
  return Ip4DispatchToChildren(Service, Datagram);
}

EFI_STATUS Ip4IcmpEchoReply(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Request, IcmpHeader Icmp) {
  Ip4Datagram Reply{.Head = {.Ttl = EchoReplyTtl, .Protocol = Ip4ProtocolIcmp, .Dst = Request.Head.Src},
                    .Packet = TRY(NetbufDuplicate(Request.Packet))};
  Request.Packet = {};

  const MutableByteSpan Message = FragmentBytes(Reply.Packet.Blocks().front());
  Icmp.Type = IcmpType::EchoReply;
  Icmp.Checksum = 0;
  CopyBytes(Message, BytesOf(Icmp));
  Icmp.Checksum = NetChecksumField(NetblockChecksum(Message));
  CopyBytes(Message, BytesOf(Icmp));
  return Ip4SendDatagram(Service, Reply);
}

}  // namespace

std::span<const EFI_IP4_ICMP_TYPE> Ip4IcmpTypeList() { return mIp4IcmpTypeList; }

EFI_STATUS Ip4IcmpInput(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram) {
  const IcmpHeader Icmp = TRY(NetbufRead<IcmpHeader>(Datagram.Packet));
  if (Icmp.Checksum != 0 && NetbufChecksum(Datagram.Packet) != NetChecksumIntact) {
    return EFI_INVALID_PARAMETER;
  }
  switch (Icmp.Type) {
    case IcmpType::EchoRequest: return Ip4IcmpEchoReply(Service, Datagram, Icmp);
    case IcmpType::Redirect: return Ip4IcmpRedirect(Service, Datagram, ToHostOrder(Icmp.Gateway));
    case IcmpType::DestinationUnreachable:
    case IcmpType::SourceQuench:
    case IcmpType::TimeExceeded:
    case IcmpType::ParameterProblem: return Ip4IcmpErrorInput(Service, Datagram);
    case IcmpType::EchoReply:
    case IcmpType::Timestamp:
    case IcmpType::InformationRequest:
    case IcmpType::InformationReply: return Ip4DispatchToChildren(Service, Datagram);
  }
  return EFI_INVALID_PARAMETER;
}

Result<UINT8> Ip4IcmpQuotedProtocol(const NBUF& Message) { return TRY(QuotedHeader(Message)).Protocol; }
