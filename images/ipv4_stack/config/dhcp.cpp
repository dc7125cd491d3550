#include "ipv4_stack/config/dhcp.h"

#include "base/event_group.h"
#include "ipv4_stack/config/items.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

constexpr UINT8 SubnetMaskOption = 1;
constexpr UINT8 RouterOption = 3;
constexpr UINT8 DnsServerOption = 6;
constexpr UINT8 ParameterRequestOption = 55;

// The firmware's DHCPv4 service may pass on whatever a server said. A lease of an address that no host may
// have is not taken; a router that would be refused if given by hand is left out, and the rest of the lease
// kept, so that the board reaches its own subnet only.
EFI_STATUS Ip4CfgSetDefaultIf(IP4_SERVICE_CONTEXT& Service, const EFI_DHCP4_MODE_DATA& Lease) {
  const UINT32 Address = ToHostOrder(Lease.ClientAddress);
  const UINT32 Mask = NetIp4LeaseMask(Address, ToHostOrder(Lease.SubnetMask));
  if (!NetIp4IsLeasable(Address, Mask)) {
    return EFI_NO_MAPPING;
  }
  TRY(Ip4CfgSetDefaultAddr(Service, Address, Mask));
  if (const UINT32 Gateway = ToHostOrder(Lease.RouterAddress);
      Gateway != 0 && Ip4IsGatewayFor(Address, Mask, Gateway)) {
    Ignore(Ip4RouteAdd(*Service.DefaultRouteTable, {0, 0, Gateway}));  // an earlier lease may have added it
  }
  return EFI_SUCCESS;
}

Result<Vector<EFI_DHCP4_PACKET_OPTION*>> OptionsOf(EFI_DHCP4_PROTOCOL& Dhcp4, EFI_DHCP4_PACKET* Reply) {
  UINT32 Count = 0;
  if (Dhcp4.Parse(&Dhcp4, Reply, &Count, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return Failure(EFI_NOT_FOUND);
  }
  auto Options = TRY(Vector<EFI_DHCP4_PACKET_OPTION*>::OfSize(Count));
  TRY(Dhcp4.Parse(&Dhcp4, Reply, &Count, Options.data()));
  Options.Truncate(Count);
  return Options;
}

EFI_STATUS TakeLease(IP4_CFG_INSTANCE& Instance, EFI_DHCP4_PROTOCOL& Dhcp4) {
  EFI_DHCP4_MODE_DATA Lease{};
  TRY(Dhcp4.GetModeData(&Dhcp4, &Lease));
  if (Lease.State != Dhcp4Bound) {
    return EFI_NO_MAPPING;
  }
  TRY(Ip4CfgSetDefaultIf(Instance.Service, Lease));
  const Vector<EFI_DHCP4_PACKET_OPTION*> Options = TRY(OptionsOf(Dhcp4, Lease.ReplyPacket));
  if (const auto* Dns = FindIf(Options, [](auto* Option) { return Option->OpCode == DnsServerOption; })) {
    if (!IsError(Ip4CfgSetDnsServerWorker(Instance, BytesAt(&(*Dns)->Data, (*Dns)->Length)))) {
      Instance.DataItem[Ip4Config2DataTypeDnsServer].IsVolatile = true;
    }
  }
  Instance.DhcpBound = true;
  return EFI_SUCCESS;
}

void Ip4CfgOnDhcp4Complete(EFI_EVENT, void* Context) {
  IP4_CFG_INSTANCE& Instance = *static_cast<IP4_CFG_INSTANCE*>(Context);
  const Ref Hold(Instance.Service);
  {
    // Taken out first, so that no callback on the way can end it under our feet.
    const Ip4DhcpExchange Ended = std::move(Instance.Dhcp);
    if (Ended.Dhcp4) {
      Ignore(TakeLease(Instance, *Ended.Dhcp4));
      Ignore(Ended.Dhcp4->Stop(Ended.Dhcp4.get()));
    }
  }
  Completion::DispatchAll();
}

void Ip4CfgOnDhcp4SbInstalled(EFI_EVENT, void* Context) {
  IP4_CFG_INSTANCE& Instance = *static_cast<IP4_CFG_INSTANCE*>(Context);
  if (Instance.Policy == Ip4Config2PolicyDhcp) {
    const Ref Hold(Instance.Service);
    Ignore(Ip4StartDhcpConfig(Instance));
  }
}

Result<ServiceChild> CreateChildOrWait(IP4_CFG_INSTANCE& Instance) {
  Result<ServiceChild> Child =
      ServiceChild::Create(Instance.Service.Controller, EFI_DHCP4_SERVICE_BINDING_PROTOCOL::Guid);
  if (Child) {
    Instance.DhcpArrivalEvent = {};
  } else if (Child.error() == EFI_UNSUPPORTED && !Instance.DhcpArrivalEvent) {
    void* Registration = nullptr;
    Instance.DhcpArrivalEvent =
        TRY(CreateProtocolArrivalEvent(EFI_DHCP4_SERVICE_BINDING_PROTOCOL::Guid, TPL_CALLBACK,
                                       Ip4CfgOnDhcp4SbInstalled, &Instance, Registration));
  }
  return Child;
}

EFI_STATUS AskForParameters(EFI_DHCP4_PROTOCOL& Dhcp4, EFI_DHCP4_CONFIG_DATA Config) {
  std::array<UINT8, 5> Request{ParameterRequestOption, 3, SubnetMaskOption, RouterOption, DnsServerOption};
  auto* Option = reinterpret_cast<EFI_DHCP4_PACKET_OPTION*>(Request.data());
  Config.OptionCount = 1;
  Config.OptionList = &Option;
  return Dhcp4.Configure(&Dhcp4, &Config);
}

EFI_STATUS BeginExchange(IP4_CFG_INSTANCE& Instance) {
  Ip4DhcpExchange& Exchange = Instance.Dhcp;
  Exchange.Child = TRY(CreateChildOrWait(Instance));
  Exchange.Dhcp4 = TRY(OpenedProtocol<EFI_DHCP4_PROTOCOL>::Open(
      Exchange.Child.Handle(), gImageHandle, Instance.Service.Controller, EFI_OPEN_PROTOCOL_BY_DRIVER));
  EFI_DHCP4_PROTOCOL& Dhcp4 = *Exchange.Dhcp4;
  Instance.DhcpBound = false;

  EFI_DHCP4_MODE_DATA Mode{};
  TRY(Dhcp4.GetModeData(&Dhcp4, &Mode));
  if (Mode.State == Dhcp4Bound) {
    // Another client of the service already has a lease.
    Ip4CfgOnDhcp4Complete(nullptr, &Instance);
    return EFI_SUCCESS;
  }
  TRY(AskForParameters(Dhcp4, Mode.ConfigData));
  Exchange.DhcpDoneEvent =
      TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Ip4CfgOnDhcp4Complete, &Instance));
  TRY(Dhcp4.Start(&Dhcp4, Exchange.DhcpDoneEvent.Handle()));
  if (Instance.Service.State == ServiceState::Unstarted) {
    Instance.Service.State = ServiceState::Started;
  }
  Completion::DispatchAll();
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS Ip4StartDhcpConfig(IP4_CFG_INSTANCE& Instance) {
  if (Instance.Service.State != ServiceState::Unstarted || Instance.Dhcp.Child) {
    return EFI_SUCCESS;
  }
  const EFI_STATUS Status = BeginExchange(Instance);
  if (IsError(Status)) {
    Ignore(Ip4CfgDestroyDhcp4(Instance));
  }
  return Status;
}

EFI_STATUS Ip4CfgDestroyDhcp4(IP4_CFG_INSTANCE& Instance) {
  Ip4DhcpExchange Ended = std::move(Instance.Dhcp);
  if (Ended.Dhcp4) {
    Ignore(Ended.Dhcp4->Stop(Ended.Dhcp4.get()));
    Ignore(Ended.Dhcp4->Configure(Ended.Dhcp4.get(), nullptr));
  }
  Ended.Dhcp4 = {};
  return Ended.Child.Destroy();
}

void Ip4ReconfigDpc(IP4_SERVICE_CONTEXT& Service) {
  const Ref Hold(Service);
  Service.State = ServiceState::Unstarted;
  Service.Reconfig = true;
  Ignore(Ip4StartDhcpConfig(Service.ConfigInstance));
}
