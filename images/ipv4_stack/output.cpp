#include "ipv4_stack/output.h"

#include "ipv4_stack/addressing.h"
#include "ipv4_stack/ipsec.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

constinit UINT16 mIp4NextId = 0;

namespace {

Result<UINT32> ChooseNextHop(IP4_LINK_INTERFACE& Interface, const IP4_CHILD_INSTANCE* Child,
                             const IP4_HOST_HEADER& Head, UINT32 Gateway) {
  if (Head.Dst == Ip4AllOnes || IsBroadcast(Ip4InterfaceCastType(Head.Dst, Interface))) {
    return Ip4AllOnes;
  }
  if (NetIp4IsMulticast(Head.Dst)) {
    return Head.Dst;
  }
  if (Gateway != 0) {
    return Gateway;
  }
  IP4_RT_TABLE* Own = Child != nullptr ? Child->RouteTable.get() : nullptr;
  for (IP4_RT_TABLE* Table : {Own, Interface.Service->DefaultRouteTable.get()}) {
    // Without memory for the answer, a later table must not send the datagram the wrong way.
    const Result<UINT32> NextHop =
        Table ? Ip4RouteLookup(*Table, Head.Dst, Head.Src) : Failure(EFI_NOT_FOUND);
    if (StatusOf(NextHop) != EFI_NOT_FOUND) {
      return NextHop ? NextHop : Failure(EFI_NOT_FOUND);
    }
  }
  return Failure(EFI_NOT_FOUND);
}

EFI_STATUS SendPiece(const Ip4Path& Path, const Ip4Datagram& Datagram, NBUF& Piece) {
  return Ip4TransmitFrame(Path, Datagram.Head, Datagram.Options, Piece);
}

// The last piece goes first, so that the receiver learns the length early. The datagram's own packet is cut
// down to become the piece at offset 0.
EFI_STATUS SendInPieces(const Ip4Path& Path, Ip4Datagram& Datagram, UINT32 PieceSize) {
  NBUF& Rest = Datagram.Packet;
  UINT16 Flags = 0;
  while (Rest.TotalSize() > PieceSize) {
    const UINT32 Offset = (Rest.TotalSize() - 1) / PieceSize * PieceSize;
    const UINT32 Length = Rest.TotalSize() - Offset;
    NBUF Piece = TRY(NetbufGetFragment(Rest, Offset, Length));
    Datagram.Head.Fragment = static_cast<UINT16>(Flags | Offset / Ip4FragmentUnit);
    TRY(SendPiece(Path, Datagram, Piece));
    Rest.TrimTail(Length);
    Flags = Ip4MoreFragments;
  }
  Datagram.Head.Fragment = Flags;
  return SendPiece(Path, Datagram, Rest);
}

void Ip4CancelDatagram(IP4_LINK_INTERFACE& Interface, const NBUF& Packet, EFI_STATUS IoStatus) {
  Ip4CancelQueuedFrames(Interface, IoStatus, [&](const IP4_LINK_TX_TOKEN& Frame) {
    return Frame.Packet.SharesVectorWith(Packet);
  });
}

EFI_STATUS SendAlong(const Ip4Path& Path, Ip4Datagram& Datagram, bool IsRaw) {
  const UINT32 MaxPacketSize = Path.Interface.Service->MaxPacketSize;
  const UINT32 Room = MaxPacketSize - std::min(MaxPacketSize, Datagram.Options.PaddedLength());
  const UINT32 Size = Datagram.Packet.TotalSize();
  if (Size <= Room) {
    return SendPiece(Path, Datagram, Datagram.Packet);
  }
  if (IsRaw || Room < Ip4FragmentUnit || Size > Ip4MaxDatagramLength - Ip4MinHeaderLength) {
    return EFI_BAD_BUFFER_SIZE;
  }
  const EFI_STATUS Status = SendInPieces(Path, Datagram, Room - Room % Ip4FragmentUnit);
  if (IsError(Status)) {
    Ip4CancelDatagram(Path.Interface, Datagram.Packet, Status);
    Completion::DispatchAll();
  }
  return Status;
}

}  // namespace

EFI_STATUS Ip4SendDatagram(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram, IP4_TX_WRAP* Wrap,
                           UINT32 Gateway) {
  IP4_HOST_HEADER& Head = Datagram.Head;
  const IP4_CHILD_INSTANCE* Child = Wrap != nullptr ? Wrap->IpInstance.get() : nullptr;
  IP4_LINK_INTERFACE* Chosen = Child ? Child->Interface.get() : Ip4PickInterface(Service, Head.Dst, Head.Src);
  if (Chosen == nullptr) {
    return EFI_NO_MAPPING;
  }
  const Ref Interface(*Chosen);
  if (Child == nullptr && Head.Src == 0) {
    Head.Src = Interface->Ip;
  }
  const bool IsRaw = Child != nullptr && Child->ConfigData.RawData;
  if (!IsRaw) {
    Head.Id = mIp4NextId++;
  }
  TRY(Ip4ApplyIpSec(Service, Datagram, EfiIPsecOutBound));
  const UINT32 NextHop = TRY(ChooseNextHop(*Interface, Child, Head, Gateway));
  return SendAlong({*Interface, NextHop, Wrap}, Datagram, IsRaw);
}
