#include "ipv4_stack/input.h"

#include "ipv4_stack/addressing.h"
#include "ipv4_stack/delivery.h"
#include "ipv4_stack/icmp.h"
#include "ipv4_stack/ipsec.h"
#include "ipv4_stack/service.h"
#include "net/checksum.h"

namespace {

// Checks the header in front of the datagram's packet, and takes it off. Only the fixed part is read first:
// the options, if the header has any, are read once its lengths have proved sound. The datagram is filled
// in place: moving it through results at each step costs a twentieth more of the driver's work for a frame.
EFI_STATUS ParseDatagram(Ip4Datagram& Datagram) {
  NBUF& Packet = Datagram.Packet;
  // Only what has been read is looked at: the lengths below keep the options within it.
  Ip4WireHeader Wire;
  if (NetbufCopy(Packet, 0, MutableBytesOf(Wire.Fixed)) != Ip4MinHeaderLength) {
    return EFI_INVALID_PARAMETER;
  }
  const IP4_HOST_HEADER Head = Ip4HeaderFromWire(Wire.Fixed);
  if (Wire.Version() != Ip4Version || Wire.Length() < Ip4MinHeaderLength || Head.TotalLen < Wire.Length() ||
      Head.TotalLen > Packet.TotalSize()) {
    return EFI_INVALID_PARAMETER;
  }
  const bool HasOptions = Wire.Length() != Ip4MinHeaderLength;
  if (HasOptions) {
    NetbufCopy(Packet, Ip4MinHeaderLength, MutableByteSpan(Wire.OptionArea).first(Wire.Options().size()));
  }
  if (Head.Checksum != 0 && NetblockChecksum(Wire.Bytes()) != NetChecksumIntact) {
    return EFI_INVALID_PARAMETER;
  }
  if (HasOptions) {
    Datagram.Options = TRY(Ip4CheckOptions(Wire.Options(), Ip4Direction::Received));
  }
  Datagram.Head = Head;
  Packet.TrimTail(Packet.TotalSize() - Head.TotalLen);  // the link's padding
  Packet.TrimHead(Wire.Length());
  return EFI_SUCCESS;
}

// Makes a datagram that holds only a packet a whole one for this host: the one in the packet, or the one
// that it completes. It is worked on in place, since every frame comes this way.
EFI_STATUS Ip4CheckReceived(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram) {
  TRY(ParseDatagram(Datagram));
  const IP4_HOST_HEADER& Head = Datagram.Head;
  const UINT32 Length = Datagram.Packet.TotalSize();
  Datagram.Clip.Cast = Ip4ClassifyDestination(Service, Head.Dst, Head.Src);
  if (Datagram.Clip.Cast == CastType::NotForUs ||
      Ip4MinHeaderLength + Head.FragmentOffset() + Length > Ip4MaxDatagramLength) {
    return EFI_INVALID_PARAMETER;
  }
  if (!Head.HasMoreFragments() && Head.FragmentOffset() == 0) {
    return EFI_SUCCESS;
  }
  if (Head.MustNotFragment() || (Head.HasMoreFragments() && Length % Ip4FragmentUnit != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  Datagram = TRY(Ip4ReassembleFragment(Service.Assemble, std::move(Datagram)));
  return EFI_SUCCESS;
}

EFI_STATUS HandleFrame(IP4_SERVICE_CONTEXT& Service, NBUF& Frame) {
  Ip4Datagram Datagram{.Packet = std::move(Frame)};
  TRY(Ip4CheckReceived(Service, Datagram));
  if (TRY(Ip4ApplyIpSec(Service, Datagram, EfiIPsecInBound)) == IpSecOutcome::Tunnelled) {
    Datagram = Ip4Datagram{.Packet = std::move(Datagram.Packet)};
    TRY(Ip4CheckReceived(Service, Datagram));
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
    Ignore(HandleFrame(Service, *Frame));
    Completion::DispatchAll();
  }
  // Should this fail, the service's timer tries again.
  Ignore(Service.Link.Ip4StartLinkReceive());
}
