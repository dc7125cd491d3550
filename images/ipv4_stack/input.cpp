#include "ipv4_stack/input.h"

#include "ipv4_stack/addressing.h"
#include "ipv4_stack/delivery.h"
#include "ipv4_stack/icmp.h"
#include "ipv4_stack/ipsec.h"
#include "ipv4_stack/service.h"
#include "net/checksum.h"

namespace {

Result<Ip4Datagram> ParseDatagram(NBUF Packet) {
  Ip4WireHeader Wire{};
  NetbufCopy(Packet, 0, MutableBytesOf(Wire));
  const IP4_HOST_HEADER Head = Ip4HeaderFromWire(Wire.Fixed);
  if (Wire.Version() != Ip4Version || Wire.Length() < Ip4MinHeaderLength || Head.TotalLen < Wire.Length() ||
      Head.TotalLen > Packet.TotalSize()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  if (Head.Checksum != 0 && NetblockChecksum(Wire.Bytes()) != NetChecksumIntact) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const Ip4Options Options = TRY(Ip4CheckOptions(Wire.Options(), Ip4Direction::Received));
  Packet.TrimTail(Packet.TotalSize() - Head.TotalLen);  // the link's padding
  Packet.TrimHead(Wire.Length());
  return Ip4Datagram{Head, Options, std::move(Packet)};
}

// Gives a whole datagram for this host: the one in the packet, or the one that it completes.
Result<Ip4Datagram> Ip4CheckReceived(IP4_SERVICE_CONTEXT& Service, NBUF Packet) {
  Ip4Datagram Datagram = TRY(ParseDatagram(std::move(Packet)));
  const IP4_HOST_HEADER& Head = Datagram.Head;
  const UINT32 Length = Datagram.Packet.TotalSize();
  Datagram.Clip.Cast = Ip4ClassifyDestination(Service, Head.Dst, Head.Src);
  if (Datagram.Clip.Cast == CastType::NotForUs ||
      Ip4MinHeaderLength + Head.FragmentOffset() + Length > Ip4MaxDatagramLength) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  if (!Head.HasMoreFragments() && Head.FragmentOffset() == 0) {
    return Datagram;
  }
  if (Head.MustNotFragment() || (Head.HasMoreFragments() && Length % Ip4FragmentUnit != 0)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Ip4ReassembleFragment(Service.Assemble, std::move(Datagram));
}

EFI_STATUS HandleFrame(IP4_SERVICE_CONTEXT& Service, NBUF Frame) {
  Ip4Datagram Datagram = TRY(Ip4CheckReceived(Service, std::move(Frame)));
  if (TRY(Ip4ApplyIpSec(Service, Datagram, EfiIPsecInBound)) == IpSecOutcome::Tunnelled) {
    Datagram = TRY(Ip4CheckReceived(Service, std::move(Datagram.Packet)));
  }
  switch (Datagram.Head.Protocol) {
    case Ip4ProtocolIcmp: return Ip4IcmpInput(Service, Datagram);
    case Ip4ProtocolIgmp: return Ip4IgmpInput(Service.IgmpCtrl, Datagram.Packet);
    default: return Ip4DispatchToChildren(Service, Datagram);
  }
}

}  // namespace

void Ip4OnLinkReceive(IP4_SERVICE_CONTEXT& Service, Result<NBUF> Frame) {
  if (Service.State == ServiceState::Destroying || StatusOf(Frame) == EFI_ABORTED) {
    return;
  }
  const Ref Hold(Service);
  if (Frame) {
    // Whatever is wrong with a frame, it is dropped in silence.
    Ignore(HandleFrame(Service, std::move(*Frame)));
    Completion::DispatchAll();
  }
  // Should this fail, the service's timer tries again.
  Ignore(Service.Link.Ip4StartLinkReceive());
}
