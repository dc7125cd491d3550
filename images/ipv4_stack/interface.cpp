#include "ipv4_stack/interface.h"

#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

constexpr auto EveryFrame = [](const IP4_LINK_TX_TOKEN&) { return true; };

// Takes the selected frames out of the ARP queues, and withdraws the requests that nothing waits for any
// more.
void FailWaitingFrames(IP4_LINK_INTERFACE& Interface, EFI_STATUS IoStatus, FrameFilter IsMeant) {
  List<&IP4_ARP_QUEUE::Link> Emptied;
  for (IP4_ARP_QUEUE& Queue : Interface.ArpQues) {
    Interface.Service->Link.ScheduleFailure(Queue.Frames, IoStatus, IsMeant);
    if (Queue.Frames.empty()) {
      Queue.OnResolved.Hold();
      Interface.ArpQues.Remove(Queue);
      Emptied.Append(Queue);
    }
  }
  for (IP4_ARP_QUEUE& Queue : Emptied) {
    if (Interface.Arp) {
      Ignore(Interface.Arp->Cancel(Interface.Arp.get(), &Queue.Ip, Queue.OnResolved.Handle()));
    }
  }
  FreeAll(Emptied);
  Interface.Service->Link.RunSchedule();
}

void DropAddress(IP4_LINK_INTERFACE& Interface) {
  Interface.Configured = false;
  Interface.Ip = Interface.SubnetMask = Interface.SubnetBroadcast = 0;
  FailWaitingFrames(Interface, EFI_NO_MAPPING, EveryFrame);
  for (IP4_CHILD_INSTANCE& Child : Interface.IpInstances) {
    Child.Arp = {};
  }
  Interface.Arp = {};
  Interface.ArpChild = {};
}

EFI_STATUS StartArp(IP4_LINK_INTERFACE& Interface, UINT32 Ip) {
  const EFI_HANDLE Controller = Interface.Service->Controller;
  Interface.ArpChild = TRY(ServiceChild::Create(Controller, EFI_ARP_SERVICE_BINDING_PROTOCOL::Guid));
  Interface.Arp = TRY(OpenedProtocol<EFI_ARP_PROTOCOL>::Open(Interface.ArpChild.Handle(), gImageHandle,
                                                             Controller, EFI_OPEN_PROTOCOL_BY_DRIVER));
  alignas(UINT32) EFI_IPv4_ADDRESS Station = ToIp4Address(Ip);
  EFI_ARP_CONFIG_DATA Config{
      .SwAddressType = Ip4EtherType, .SwAddressLength = sizeof(Station), .StationAddress = &Station};
  TRY(Interface.Arp->Configure(Interface.Arp.get(), &Config));

  // Children on the default address may have been waiting here.
  for (IP4_CHILD_INSTANCE& Child : Interface.IpInstances) {
    TRY(Ip4OpenArpForChild(Child, Interface));
  }
  return EFI_SUCCESS;
}

void Ip4ArpQueDone(IP4_ARP_QUEUE& Resolved) {
  const Ref<IP4_SERVICE_CONTEXT> Service = Resolved.Interface->Service;
  const Owned<IP4_ARP_QUEUE> Queue = TakeOwned(Resolved.Interface->ArpQues, Resolved);
  if (Queue->Mac == EFI_MAC_ADDRESS{}) {
    Service->Link.ScheduleFailure(Queue->Frames, EFI_NO_MAPPING, EveryFrame);
  } else {
    Service->Link.ScheduleTransmit(Queue->Frames, Queue->Mac);
  }
  Service->Link.RunSchedule();
}

Result<Owned<IP4_ARP_QUEUE>> Ip4NewArpQue(IP4_LINK_INTERFACE& Interface, EFI_IPv4_ADDRESS NextHop) {
  Owned<IP4_ARP_QUEUE> Queue = TRY(New<IP4_ARP_QUEUE>());
  Queue->Interface = &Interface;
  Queue->Ip = NextHop;
  TRY(Queue->OnResolved.Open<Ip4ArpQueDone>(*Queue));
  return Queue;
}

Result<IP4_ARP_QUEUE*> ArpQueueFor(IP4_LINK_INTERFACE& Interface, EFI_IPv4_ADDRESS NextHop) {
  if (auto* Pending =
          FindIf(Interface.ArpQues, [&](const IP4_ARP_QUEUE& Queue) { return Queue.Ip == NextHop; })) {
    return Pending;
  }
  Owned<IP4_ARP_QUEUE> Queue = TRY(Ip4NewArpQue(Interface, NextHop));
  if (!Interface.Arp) {
    return Failure(EFI_NO_MAPPING);
  }

  // The answer may come at once, and must find the queue in its place.
  Queue->OnResolved.Hold();
  const EFI_STATUS Status =
      Interface.Arp->Request(Interface.Arp.get(), &Queue->Ip, Queue->OnResolved.Handle(), &Queue->Mac);
  if (Status == EFI_SUCCESS) {
    Queue->OnResolved.Signal();
  } else if (Status != EFI_NOT_READY) {
    return Failure(Status);
  }
  Interface.ArpQues.Prepend(*Queue);
  Queue->OnResolved.Resume();
  return Queue.release();
}

// EFI_NOT_READY while ARP has no answer.
Result<EFI_MAC_ADDRESS> LinkAddressOf(IP4_LINK_INTERFACE& Interface, UINT32 NextHop) {
  if (NextHop == Ip4AllOnes) {
    return Interface.BroadcastMac;
  }
  if (NetIp4IsMulticast(NextHop)) {
    return Interface.Service->Link.Ip4MulticastLinkAddress(NextHop);
  }
  if (!Interface.Arp) {
    return Failure(EFI_NO_MAPPING);
  }
  alignas(UINT32) EFI_IPv4_ADDRESS Target = ToIp4Address(NextHop);
  EFI_MAC_ADDRESS Mac{};
  TRY(Interface.Arp->Request(Interface.Arp.get(), &Target, nullptr, &Mac));
  return Mac;
}

EFI_STATUS SendOrQueue(const Ip4Path& Path, IP4_LINK_TX_TOKEN::Holder& Frame) {
  const Result<EFI_MAC_ADDRESS> Mac = LinkAddressOf(Path.Interface, Path.NextHop);
  if (StatusOf(Mac) == EFI_NOT_READY) {
    IP4_ARP_QUEUE* Queue = TRY(ArpQueueFor(Path.Interface, ToIp4Address(Path.NextHop)));
    Queue->Frames.Append(*Frame.release());
    return EFI_SUCCESS;
  }
  Frame->DstMac = TRY(Mac);
  return Path.Interface.Service->Link.Transmit(Frame);
}

}  // namespace

IP4_LINK_INTERFACE::IP4_LINK_INTERFACE(IP4_SERVICE_CONTEXT& Owner) : Service(Owner) {
  Owner.Interfaces.Append(*this);
}

IP4_LINK_INTERFACE::~IP4_LINK_INTERFACE() {
  ASSERT(IpInstances.empty());
  Service->Interfaces.Remove(*this);
  Ip4CancelQueuedFrames(*this, EFI_ABORTED, EveryFrame);
}

Result<Ref<IP4_LINK_INTERFACE>> Ip4NewInterface(IP4_SERVICE_CONTEXT& Service) {
  EFI_SIMPLE_NETWORK_MODE Mode;
  if (IsError(Service.Link.GetModeData(nullptr, &Mode))) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  Ref<IP4_LINK_INTERFACE> Interface = TRY(NewCounted<IP4_LINK_INTERFACE>(Service));
  Interface->Mac = Mode.CurrentAddress;
  Interface->BroadcastMac = Mode.BroadcastAddress;
  return Interface;
}

EFI_STATUS Ip4SetInterfaceAddress(IP4_LINK_INTERFACE& Interface, UINT32 Ip, UINT32 SubnetMask) {
  if (!NetGetMaskLength(SubnetMask)) {
    return EFI_INVALID_PARAMETER;
  }
  DropAddress(Interface);
  if (const EFI_STATUS Status = Ip == 0 ? EFI_SUCCESS : StartArp(Interface, Ip); IsError(Status)) {
    DropAddress(Interface);
    return Status;
  }
  Interface.Ip = Ip;
  Interface.SubnetMask = SubnetMask;
  Interface.SubnetBroadcast = Ip | ~SubnetMask;
  Interface.Configured = true;
  return EFI_SUCCESS;
}

EFI_STATUS Ip4TransmitFrame(const Ip4Path& Path, const IP4_HOST_HEADER& Head, const Ip4Options& Options,
                            NBUF& Packet) {
  if (!Path.Interface.Configured) {
    return EFI_NO_MAPPING;
  }
  IP4_LINK_TX_TOKEN::Holder Frame = TRY(Ip4Link::Ip4NewLinkTxToken(Head, Options, Packet));
  Frame->Interface = &Path.Interface;
  Frame->Wrap = Path.Wrap;
  Frame->SrcMac = Path.Interface.Mac;
  const EFI_STATUS Status = SendOrQueue(Path, Frame);
  if (Frame) {
    Packet = std::move(Frame->Packet);
  }
  return Status;
}

void Ip4CancelQueuedFrames(IP4_LINK_INTERFACE& Interface, EFI_STATUS IoStatus, FrameFilter IsMeant) {
  Interface.Service->Link.ScheduleCancel(Interface, IoStatus, IsMeant);
  FailWaitingFrames(Interface, IoStatus, IsMeant);
}
