#include "ipv4_stack/child.h"

#include "ipv4_stack/addressing.h"
#include "ipv4_stack/config/dhcp.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

Result<Ref<IP4_LINK_INTERFACE>> StaticInterface(IP4_SERVICE_CONTEXT& Service, UINT32 Ip, UINT32 Netmask) {
  if (IP4_LINK_INTERFACE* Existing = Ip4FindStation(Service, Ip, Netmask)) {
    return Ref(*Existing);
  }
  Ref<IP4_LINK_INTERFACE> Interface = TRY(Ip4NewInterface(Service));
  if (IsError(Ip4SetInterfaceAddress(*Interface, Ip, Netmask))) {
    return Failure(EFI_DEVICE_ERROR);
  }
  return Interface;
}

// Gives the interface for this configuration, and its routes to the child's new table.
Result<Ref<IP4_LINK_INTERFACE>> InterfaceFor(IP4_SERVICE_CONTEXT& Service, const EFI_IP4_CONFIG_DATA& Config,
                                             IP4_RT_TABLE& Routes) {
  if (!Config.UseDefaultAddress) {
    const UINT32 Ip = ToHostOrder(Config.StationAddress);
    const UINT32 Netmask = ToHostOrder(Config.SubnetMask);
    TRY(Ip4RouteAdd(Routes, {Ip, Netmask, 0}));
    return StaticInterface(Service, Ip, Netmask);
  }
  TRY(Ip4StartDhcpConfig(Service.ConfigInstance));
  if (Service.State == ServiceState::Destroying) {
    return Failure(EFI_NOT_STARTED);
  }
  Ip4ChainRouteTable(Routes, *Service.DefaultRouteTable);
  return Service.DefaultInterface;
}

EFI_STATUS Bind(IP4_CHILD_INSTANCE& Child, const EFI_IP4_CONFIG_DATA& Config) {
  // An earlier reset may have stopped half way.
  if (Child.Interface) {
    TRY(Ip4ResetChild(Child));
  }
  Ref<IP4_RT_TABLE> Routes = TRY(Ip4NewRouteTable());
  Ref<IP4_LINK_INTERFACE> Interface = TRY(InterfaceFor(*Child.Service, Config, *Routes));
  if (Child.State != ChildState::Unconfigured || Child.Interface) {
    return EFI_ACCESS_DENIED;  // it is being destroyed, or a callback has configured it meanwhile
  }
  TRY(Ip4OpenArpForChild(Child, *Interface));
  Interface->IpInstances.Append(Child);
  Child.Interface = std::move(Interface);
  Child.RouteTable = std::move(Routes);
  Child.ConfigData = Config;
  Child.State = ChildState::Configured;
  return Ip4AwaitsAddress(Child) ? EFI_NO_MAPPING : EFI_SUCCESS;
}

bool CancelTransmits(IP4_CHILD_INSTANCE& Child, const EFI_IP4_COMPLETION_TOKEN* Token) {
  const auto IsMeant = [&](const IP4_TX_WRAP& Wrap) {
    return Wrap.IpInstance.get() == &Child && (Token == nullptr || &Wrap.Token == Token);
  };
  if (FindIf(Child.TxTokens, IsMeant) == nullptr) {
    return false;
  }
  const Ref<IP4_LINK_INTERFACE> Interface = Child.Interface;
  Ip4CancelQueuedFrames(*Interface, EFI_ABORTED, [&](const IP4_LINK_TX_TOKEN& Frame) {
    return Frame.Wrap != nullptr && IsMeant(*Frame.Wrap);
  });
  return true;
}

bool CancelReceives(IP4_CHILD_INSTANCE& Child, const EFI_IP4_COMPLETION_TOKEN* Token) {
  return 0 != Child.RxTokens.EraseIf([Token](EFI_IP4_COMPLETION_TOKEN* Waiting) {
    if (Token != nullptr && Waiting != Token) {
      return false;
    }
    Waiting->Status = EFI_ABORTED;
    Waiting->Packet.RxData = nullptr;
    Ignore(gBS->SignalEvent(Waiting->Event));
    return true;
  });
}

}  // namespace

IP4_TX_WRAP::IP4_TX_WRAP(IP4_CHILD_INSTANCE& Sender, EFI_IP4_COMPLETION_TOKEN& ClientToken)
    : IpInstance(Sender),
      Token(ClientToken),
      Life(Lifetime::OfMicroseconds(Sender.ConfigData.TransmitTimeout)) {
  Sender.TxTokens.Append(*this);
}

// Whoever let the last packet go dispatches the client's deferred calls, at a point where that is safe.
IP4_TX_WRAP::~IP4_TX_WRAP() {
  IpInstance->TxTokens.Remove(*this);
  if (Sent) {
    Token.Status = Status;
    Ignore(gBS->SignalEvent(Token.Event));
  }
}

bool Ip4AwaitsAddress(const IP4_CHILD_INSTANCE& Child) {
  return Child.ConfigData.UseDefaultAddress && !Child.Interface->Configured;
}

EFI_STATUS Ip4InstanceApplyConfig(IP4_CHILD_INSTANCE& Child, const EFI_IP4_CONFIG_DATA& Config) {
  if (Child.State != ChildState::Configured) {
    return Bind(Child, Config);
  }
  if (IsError(Ip4CancelToken(Child, nullptr))) {
    return EFI_DEVICE_ERROR;
  }
  Child.ConfigData = Config;
  return EFI_SUCCESS;
}

EFI_STATUS Ip4ResetChild(IP4_CHILD_INSTANCE& Child) {
  const bool IsIdle = !IsError(Ip4CancelToken(Child, nullptr)) && !IsError(Ip4InstanceLeaveAll(Child));
  if (Child.State == ChildState::Configured) {
    return EFI_SUCCESS;  // a callback has finished this reset, and configured the child anew
  }
  if (!IsIdle) {
    return EFI_DEVICE_ERROR;
  }
  FreeAll(Child.Received);
  Child.ReceivedCount = 0;
  Child.RxTokens = {};
  Child.Groups = {};
  Child.EfiRouteTable = {};
  Child.RouteTable = {};
  Child.Arp = {};
  if (const Ref<IP4_LINK_INTERFACE> Interface = std::move(Child.Interface)) {
    Interface->IpInstances.Remove(Child);
  }
  return EFI_SUCCESS;
}

EFI_STATUS Ip4OpenArpForChild(IP4_CHILD_INSTANCE& Child, const IP4_LINK_INTERFACE& Interface) {
  if (Interface.Arp && !Child.Arp) {
    Child.Arp = TRY(OpenedProtocol<EFI_ARP_PROTOCOL>::Open(
        Interface.ArpChild.Handle(), gImageHandle, Child.Handle, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER));
  }
  return EFI_SUCCESS;
}

EFI_STATUS Ip4CancelToken(IP4_CHILD_INSTANCE& Child, const EFI_IP4_COMPLETION_TOKEN* Token) {
  const bool WasTransmitting = CancelTransmits(Child, Token);
  const bool WasReceiving = (Token == nullptr || !WasTransmitting) && CancelReceives(Child, Token);
  Completion::DispatchAll();
  if (Token != nullptr) {
    return WasTransmitting || WasReceiving ? EFI_SUCCESS : EFI_NOT_FOUND;
  }
  return Child.TxTokens.empty() && Child.RxTokens.empty() ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

EFI_STATUS Ip4InstanceJoin(IP4_CHILD_INSTANCE& Child, EFI_IPv4_ADDRESS Group) {
  if (Contains(Child.Groups, Group)) {
    return EFI_ALREADY_STARTED;
  }
  TRY(Child.Groups.Append(Group));
  if (IsError(Ip4IgmpJoin(*Child.Service, ToHostOrder(Group)))) {
    Child.Groups.EraseIf([Group](EFI_IPv4_ADDRESS Joined) { return Joined == Group; });
    return EFI_DEVICE_ERROR;
  }
  return EFI_SUCCESS;
}

EFI_STATUS Ip4InstanceLeave(IP4_CHILD_INSTANCE& Child, EFI_IPv4_ADDRESS Group) {
  const UINTN Index = std::ranges::find(Child.Groups, Group) - Child.Groups.begin();
  if (Index == Child.Groups.size()) {
    return EFI_NOT_FOUND;
  }
  Child.Groups.Erase(Index);
  if (IsError(Ip4IgmpLeave(*Child.Service, ToHostOrder(Group)))) {
    Ignore(Child.Groups.Insert(std::min(Index, Child.Groups.size()), Group));  // its room is still there
    return EFI_DEVICE_ERROR;
  }
  return EFI_SUCCESS;
}

EFI_STATUS Ip4InstanceLeaveAll(IP4_CHILD_INSTANCE& Child) {
  while (!Child.Groups.empty()) {
    TRY(Ip4InstanceLeave(Child, Child.Groups.back()));
  }
  return EFI_SUCCESS;
}
