#include "ipv4_stack/delivery.h"

#include "base/tpl.h"
#include "ipv4_stack/addressing.h"
#include "ipv4_stack/icmp.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

constexpr UINT32 ReceiveNothing = 0xFFFFFFFF;  // as a child's receive timeout

// A client that reads keeps its queue near empty, and one that lags behind a burst of the longest datagrams
// holds 4 MiB here. Without a bound, a peer that sends faster than a client reads leaves a received frame of
// the managed network behind every datagram, with an event that each frame it hands out looks at; a client
// that never reads, with no receive timeout, would keep them all for its whole life.
constexpr UINTN MaxQueuedDatagrams = 64;

// It owns them. Clients recycle at TPL_NOTIFY, so it is used at that level.
constinit List<&IP4_RX_WRAP::Link> gDelivered;

// Recycled ones, kept with their events for the next datagrams.
constinit SpareRecords<IP4_RX_WRAP, 4> gSpareWraps;

CastType LocalCastType(const Ip4Datagram& Datagram, const IP4_LINK_INTERFACE& Interface) {
  if (Datagram.Clip.Cast == CastType::JoinedGroup || Datagram.Clip.Cast == CastType::LimitedBroadcast) {
    return Datagram.Clip.Cast;
  }
  if (Interface.Ip == 0) {
    return CastType::OwnAddress;
  }
  const CastType Cast = Ip4InterfaceCastType(Datagram.Head.Dst, Interface);
  return Cast == CastType::NotForUs && Interface.PromiscRecv ? CastType::Promiscuous : Cast;
}

bool WantsProtocol(const EFI_IP4_CONFIG_DATA& Config, const Ip4Datagram& Datagram) {
  if (Config.AcceptAnyProtocol || Config.DefaultProtocol == Datagram.Head.Protocol) {
    return true;
  }
  return Config.AcceptIcmpErrors && Datagram.Clip.Status == EFI_ICMP_ERROR &&
         Ip4IcmpQuotedProtocol(Datagram.Packet) == Config.DefaultProtocol;
}

bool Ip4InstanceWants(const IP4_CHILD_INSTANCE& Child, const Ip4Datagram& Datagram, CastType Cast) {
  const EFI_IP4_CONFIG_DATA& Config = Child.ConfigData;
  if (Child.State != ChildState::Configured || Config.ReceiveTimeout == ReceiveNothing) {
    return false;
  }
  if (Config.AcceptPromiscuous) {
    return true;
  }
  if (!WantsProtocol(Config, Datagram)) {
    return false;
  }
  if (Cast == CastType::JoinedGroup) {
    return (!Config.UseDefaultAddress && Child.Interface->Ip == 0) ||
           Contains(Child.Groups, ToIp4Address(Datagram.Head.Dst));
  }
  return !IsBroadcast(Cast) || Config.AcceptBroadcast;
}

// How a child that takes the datagram gets its packet: every taker but the last shares it, and the last
// takes it over, so that the one taker that there mostly is needs no second packet over the bytes.
enum class Handover : UINT8 { Share, Take };

// The newest datagram gives way when the queue is full: those before it came first, and still wait.
EFI_STATUS Ip4InstanceQueue(IP4_CHILD_INSTANCE& Child, Ip4Datagram& Datagram, Handover How) {
  if (Child.ReceivedCount == MaxQueuedDatagrams) {
    ++Child.DroppedDatagrams;
    return EFI_OUT_OF_RESOURCES;
  }
  const UINTN Blocks = Datagram.Packet.Blocks().size();
  PacketRecord<IP4_RX_WRAP> Wrap(gSpareWraps.Take(Blocks));
  if (Wrap) {
    // The rest of a spare's receive data is written below and when the datagram is handed out, so only the
    // time stamp is cleared: zeroing the whole record was a call to memset for every datagram.
    Wrap->RxData.TimeStamp = {};
  } else {
    Wrap = TRY(NewPacketRecord<IP4_RX_WRAP>(Blocks));
    Wrap->FragmentRoom = Blocks;
  }
  Wrap->Service = Child.Service.get();
  Wrap->Status = Datagram.Clip.Status;
  Wrap->Life = Lifetime::OfMicroseconds(Child.ConfigData.ReceiveTimeout);
  if (Child.ConfigData.RawData) {
    TRY(Ip4PutHeader(Datagram.Head, Datagram.Options, Datagram.Packet.TotalSize(), Wrap->Header));
    Wrap->Packet = TRY(NetbufDuplicate(Datagram.Packet, Wrap->Header.Bytes()));
    // The header is in the data.
    EFI_IP4_RECEIVE_DATA& RxData = Wrap->RxData;
    RxData.HeaderLength = RxData.OptionsLength = 0;
    RxData.Header = nullptr;
    RxData.Options = nullptr;
  } else {
    Ip4HeaderToWire(Datagram.Head, Datagram.Options, Wrap->Header);
    if (How == Handover::Take) {
      Wrap->Packet = std::move(Datagram.Packet);
    } else {
      Wrap->Packet = TRY(NetbufClone(Datagram.Packet));
    }
    EFI_IP4_RECEIVE_DATA& RxData = Wrap->RxData;
    RxData.HeaderLength = Wrap->Header.Length();
    RxData.Header = &Wrap->Header.Fixed;
    RxData.OptionsLength = RxData.HeaderLength - Ip4MinHeaderLength;
    RxData.Options = RxData.OptionsLength != 0 ? Wrap->Header.OptionArea.data() : nullptr;
  }
  Child.Received.Append(*Wrap.release());
  ++Child.ReceivedCount;
  return EFI_SUCCESS;
}

// The children that have taken a datagram: how many, and the last of them.
struct Ip4Takers {
  UINTN Count = 0;
  IP4_CHILD_INSTANCE* Last = nullptr;

  void Queue(IP4_CHILD_INSTANCE& Child, Ip4Datagram& Datagram, Handover How) {
    if (!IsError(Ip4InstanceQueue(Child, Datagram, How))) {
      ++Count;
      Last = &Child;
    }
  }
};

// Queues the datagram for every child that wants it, in their order. Each child is queued once the next
// taker is found, or the last one known: that one takes the packet over.
Ip4Takers Ip4QueueForTakers(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram) {
  Ip4Takers Took;
  IP4_CHILD_INSTANCE* Pending = nullptr;
  for (IP4_LINK_INTERFACE& Interface : Service.Interfaces) {
    const CastType Cast = Interface.Configured ? LocalCastType(Datagram, Interface) : CastType::NotForUs;
    if (Cast == CastType::NotForUs) {
      continue;
    }
    for (IP4_CHILD_INSTANCE& Child : Interface.IpInstances) {
      if (Ip4InstanceWants(Child, Datagram, Cast)) {
        if (Pending != nullptr) {
          Took.Queue(*Pending, Datagram, Handover::Share);
        }
        Pending = &Child;
      }
    }
  }
  if (Pending != nullptr) {
    Took.Queue(*Pending, Datagram, Handover::Take);
  }
  return Took;
}

void Ip4InterfaceDeliver(IP4_LINK_INTERFACE& Interface) {
  for (IP4_CHILD_INSTANCE& Child : Interface.IpInstances) {
    Ip4DeliverToChild(Child);
  }
}

// The record may be kept for the next datagram, so a second signal for this one must find it out of use.
void Ip4RxWrapRecycled(EFI_EVENT, void* Context) {
  auto& Wrap = *static_cast<IP4_RX_WRAP*>(Context);
  if (std::exchange(Wrap.IsWithClient, false)) {
    gDelivered.Remove(Wrap);
    Wrap.Packet = {};
    gSpareWraps.Give(&Wrap);
  }
}

// Makes a queued datagram ready for the client: bytes of its own, their table, and the event to recycle them.
EFI_STATUS Ip4NewRxWrap(IP4_RX_WRAP& Wrap) {
  if (Wrap.Packet.IsShared()) {
    Wrap.Packet = TRY(NetbufDuplicate(Wrap.Packet));
  }
  if (!Wrap.Recycled) {
    Wrap.Recycled = TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, Ip4RxWrapRecycled, &Wrap));
  }
  Wrap.RxData.RecycleSignal = Wrap.Recycled.Handle();
  Wrap.RxData.DataLength = Wrap.Packet.TotalSize();
  Wrap.RxData.FragmentCount = static_cast<UINT32>(Wrap.Packet.Blocks().size());
  return NetbufBuildExt(Wrap.Packet, FragmentTableOf(Wrap.RxData));
}

}  // namespace

EFI_STATUS Ip4DispatchToChildren(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram) {
  const Ip4Takers Took = Ip4QueueForTakers(Service, Datagram);
  // Let go first: then a taker that is left alone with the bytes needs no copy of them.
  Datagram.Packet = {};
  if (Took.Count == 0) {
    return EFI_NOT_FOUND;
  }
  // Every other child had its datagrams and tokens matched when the last of them came, and has nothing to
  // deliver: the one taker that there mostly is needs no walk over all the children.
  if (Took.Count == 1) {
    Ip4DeliverToChild(*Took.Last);
    return EFI_SUCCESS;
  }
  for (IP4_LINK_INTERFACE& Interface : Service.Interfaces) {
    Ip4InterfaceDeliver(Interface);
  }
  return EFI_SUCCESS;
}

// A datagram that cannot be made ready is not kept at the head of the queue: with a receive timeout of 0
// nothing else would ever take it away, and every receive of the child would be refused behind it.
void Ip4DeliverToChild(IP4_CHILD_INSTANCE& Child) {
  while (!Child.Received.empty() && !Child.RxTokens.empty()) {
    IP4_RX_WRAP& Wrap = *Child.Received.First();
    --Child.ReceivedCount;
    if (IsError(Ip4NewRxWrap(Wrap))) {
      ++Child.DroppedDatagrams;
      TakeOwned(Child.Received, Wrap);
      continue;
    }
    EFI_IP4_COMPLETION_TOKEN& Token = *Child.RxTokens.Take(0);
    Token.Status = Wrap.Status;
    Token.Packet.RxData = &Wrap.RxData;
    Child.Received.Remove(Wrap);

    const RaisedTpl Raised(TPL_NOTIFY);
    gDelivered.Prepend(Wrap);
    Wrap.IsWithClient = true;
    Ignore(gBS->SignalEvent(Token.Event));
  }
}

void Ip4RecallDelivered(const IP4_SERVICE_CONTEXT& Service) {
  const RaisedTpl Raised(TPL_NOTIFY);
  for (IP4_RX_WRAP& Wrap : gDelivered) {
    if (Wrap.Service == &Service) {
      Wrap.Service = nullptr;
      Wrap.Packet = {};
      Wrap.RxData.DataLength = Wrap.RxData.FragmentCount = 0;
    }
  }
}

void Ip4FreeDelivered() {
  const RaisedTpl Raised(TPL_NOTIFY);
  FreeAll(gDelivered);
  gSpareWraps.Clear();
}
