#include "ipv4_stack/config/items.h"

#include "ipv4_stack/config/dhcp.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

using AddressList = std::span<const EFI_IPv4_ADDRESS>;

template <typename T>
Result<std::span<const T>> ArrayIn(ByteSpan Data) {
  static_assert(alignof(T) == 1);
  if (Data.empty() || Data.size() % sizeof(T) != 0) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  return std::span(reinterpret_cast<const T*>(Data.data()), Data.size() / sizeof(T));
}

EFI_STATUS RequireStaticPolicy(const IP4_CFG_INSTANCE& Instance) {
  return Instance.Policy == Ip4Config2PolicyStatic ? EFI_SUCCESS : EFI_WRITE_PROTECTED;
}

// EFI_INVALID_PARAMETER for an address that is refused, or given twice.
EFI_STATUS CheckAddresses(AddressList Addresses, FunctionRef<bool(EFI_IPv4_ADDRESS)> IsAcceptable) {
  for (UINTN Index = 0; Index < Addresses.size(); ++Index) {
    if (!IsAcceptable(Addresses[Index]) || Contains(Addresses.first(Index), Addresses[Index])) {
      return EFI_INVALID_PARAMETER;
    }
  }
  return EFI_SUCCESS;
}

Ip4Route DefaultRouteVia(EFI_IPv4_ADDRESS Gateway) { return {0, 0, ToHostOrder(Gateway)}; }

void ClearAddressItems(IP4_CFG_INSTANCE& Instance) {
  for (IP4_CFG_DATA_ITEM& Item : std::span(Instance.DataItem).subspan(Ip4Config2DataTypeManualAddress)) {
    Ip4CfgClearItem(Item);
    Ip4CfgSignalEvents(Item);
  }
}

void Ip4CfgOnPolicyChanged(IP4_CFG_INSTANCE& Instance, Ip4Defaults Fresh) {
  Instance.DhcpBound = false;
  Ip4EmptyReassemblyTable(Instance.Service.Assemble);
  Ip4ReplaceDefaults(Instance.Service, std::move(Fresh));
  if (Instance.Policy == Ip4Config2PolicyDhcp) {
    // The policy holds even if no exchange can start now: the DHCPv4 service may come later.
    Ignore(Ip4StartDhcpConfig(Instance));
  }
}

}  // namespace

EFI_STATUS Ip4CfgSetPolicy(IP4_CFG_INSTANCE& Instance, ByteSpan Data) {
  if (Data.size() != sizeof(EFI_IP4_CONFIG2_POLICY)) {
    return EFI_BAD_BUFFER_SIZE;
  }
  const auto Policy = LoadUnaligned<EFI_IP4_CONFIG2_POLICY>(Data.data());
  if (Policy > Ip4Config2PolicyDhcp) {
    return EFI_INVALID_PARAMETER;
  }
  if (Policy == Instance.Policy && (Policy == Ip4Config2PolicyStatic || Instance.DhcpBound)) {
    return EFI_ABORTED;
  }
  Ip4Defaults Fresh = TRY(Ip4NewDefaults(Instance.Service));
  if (std::exchange(Instance.Policy, Policy) != Policy) {
    ClearAddressItems(Instance);
    if (Policy == Ip4Config2PolicyStatic) {
      Ignore(Ip4CfgDestroyDhcp4(Instance));
    }
  }
  Ip4CfgOnPolicyChanged(Instance, std::move(Fresh));
  return EFI_SUCCESS;
}

EFI_STATUS Ip4CfgSetManualAddress(IP4_CFG_INSTANCE& Instance, ByteSpan Data) {
  // Only the first is applied; the others are just kept.
  const auto Manual = TRY(ArrayIn<EFI_IP4_CONFIG2_MANUAL_ADDRESS>(Data)).front();
  TRY(RequireStaticPolicy(Instance));
  if (!NetGetMaskLength(ToHostOrder(Manual.SubnetMask))) {
    return EFI_INVALID_PARAMETER;
  }
  IP4_CFG_DATA_ITEM& Item = Instance.DataItem[Ip4Config2DataTypeManualAddress];
  Item.Data = TRY(Buffer::CopyOf(Data));
  Item.Status = EFI_NOT_READY;

  // A child may have started an exchange, whose lease would replace this address.
  IP4_SERVICE_CONTEXT& Service = Instance.Service;
  Ignore(Ip4CfgDestroyDhcp4(Instance));
  if (Service.State == ServiceState::Started) {
    Service.State = ServiceState::Unstarted;
  }

  Service.Reconfig = true;
  Item.Status = Ip4CfgSetDefaultAddr(Service, ToHostOrder(Manual.Address), ToHostOrder(Manual.SubnetMask));
  if (IsError(Item.Status) && Item.Status != EFI_NOT_READY) {
    Item.Data = {};
  }
  return Item.Status;
}

EFI_STATUS Ip4CfgSetGateway(IP4_CFG_INSTANCE& Instance, ByteSpan Data) {
  const AddressList Gateways = TRY(ArrayIn<EFI_IPv4_ADDRESS>(Data));
  TRY(RequireStaticPolicy(Instance));
  const IP4_LINK_INTERFACE& Interface = *Instance.Service.DefaultInterface;
  TRY(CheckAddresses(Gateways, [&](EFI_IPv4_ADDRESS Gateway) {
    return Ip4IsGatewayFor(Interface.Ip, Interface.SubnetMask, ToHostOrder(Gateway));
  }));

  IP4_RT_TABLE& Routes = *Instance.Service.DefaultRouteTable;
  Buffer Copy = TRY(Buffer::CopyOf(Data));
  TRY(Routes.RouteArea.Reserve(Routes.RouteArea.size() + Gateways.size()));

  IP4_CFG_DATA_ITEM& Item = Instance.DataItem[Ip4Config2DataTypeGateway];
  for (const EFI_IPv4_ADDRESS Old : Item.Elements<EFI_IPv4_ADDRESS>()) {
    Ignore(Ip4RouteDelete(Routes, DefaultRouteVia(Old)));
  }
  for (const EFI_IPv4_ADDRESS Gateway : Gateways) {
    Ignore(Ip4RouteAdd(Routes, DefaultRouteVia(Gateway)));
  }
  Item.Data = std::move(Copy);
  Item.Status = EFI_SUCCESS;
  return EFI_SUCCESS;
}

EFI_STATUS Ip4CfgSetDnsServer(IP4_CFG_INSTANCE& Instance, ByteSpan Data) {
  TRY(RequireStaticPolicy(Instance));
  const EFI_STATUS Status = Ip4CfgSetDnsServerWorker(Instance, Data);
  if (IsError(Status) && Status != EFI_ABORTED) {
    return Status;
  }
  // The servers of a lease, once set by hand, are a change: now they are to be stored.
  return std::exchange(Instance.DataItem[Ip4Config2DataTypeDnsServer].IsVolatile, false) ? EFI_SUCCESS
                                                                                         : Status;
}

EFI_STATUS Ip4CfgSetDnsServerWorker(IP4_CFG_INSTANCE& Instance, ByteSpan Data) {
  const AddressList Servers = TRY(ArrayIn<EFI_IPv4_ADDRESS>(Data));
  TRY(CheckAddresses(Servers, Ip4IsHostAddress));
  IP4_CFG_DATA_ITEM& Item = Instance.DataItem[Ip4Config2DataTypeDnsServer];
  const auto IsKnown = [&](EFI_IPv4_ADDRESS Server) {
    return Contains(Item.Elements<EFI_IPv4_ADDRESS>(), Server);
  };
  if (Data.size() == Item.Data.size() && std::ranges::all_of(Servers, IsKnown)) {
    return EFI_ABORTED;
  }
  Item.Data = TRY(Buffer::CopyOf(Data));
  Item.Status = EFI_SUCCESS;
  return EFI_SUCCESS;
}

EFI_STATUS Ip4CfgSetDefaultAddr(IP4_SERVICE_CONTEXT& Service, UINT32 StationAddress, UINT32 SubnetMask) {
  if (Service.DefaultInterface->Ip == StationAddress && Service.DefaultInterface->SubnetMask == SubnetMask) {
    Service.State = ServiceState::Configured;
    return EFI_SUCCESS;
  }
  if (Service.Reconfig) {
    Ip4ReplaceDefaults(Service, TRY(Ip4NewDefaults(Service)));
  }
  if (Service.State == ServiceState::Configured) {
    Service.State = ServiceState::Unstarted;
  }
  const Ip4Defaults Defaults{Service.DefaultInterface, Service.DefaultRouteTable};
  TRY(Defaults.RouteTable->RouteArea.Reserve(Defaults.RouteTable->RouteArea.size() + 1));
  TRY(Ip4SetInterfaceAddress(*Defaults.Interface, StationAddress, SubnetMask));
  Ignore(Ip4RouteAdd(*Defaults.RouteTable, {StationAddress, SubnetMask, 0}));
  Service.State = ServiceState::Configured;
  Service.Reconfig = false;
  return EFI_SUCCESS;
}

// A next hop is a neighbour: a host of the interface's subnet other than the interface itself. Anything
// else sends off-link datagrams nowhere, or to every host. Before the interface has an address any gateway
// is taken, since it may be set first.
bool Ip4IsGatewayFor(UINT32 StationAddress, UINT32 SubnetMask, UINT32 Gateway) {
  return SubnetMask == 0 ||
         (NetIp4IsUnicast(Gateway, SubnetMask) && NetIp4SameSubnet(Gateway, StationAddress, SubnetMask) &&
          Gateway != StationAddress);
}

bool Ip4IsHostAddress(EFI_IPv4_ADDRESS Address) {
  return ToHostOrder(Address) != 0 && ToHostOrder(Address) != Ip4AllOnes;
}
