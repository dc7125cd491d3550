#include "ipv4_stack/protocol.h"

#include "base/tpl.h"
#include "ipv4_stack/addressing.h"
#include "ipv4_stack/delivery.h"
#include "ipv4_stack/icmp.h"
#include "ipv4_stack/service.h"
#include "ipv4_stack/transmit.h"
#include "net/ip4_address.h"

namespace {

IP4_CHILD_INSTANCE& ChildOf(EFI_IP4_PROTOCOL* This) {
  return ContainingRecord<&IP4_CHILD_INSTANCE::Ip4Proto>(This);
}

// A member's body runs at TPL_CALLBACK, on a child that stays in memory even if a callback destroys it.
class EnteredChild {
public:
  explicit EnteredChild(EFI_IP4_PROTOCOL* This) : mChild(ChildOf(This)) {}

  IP4_CHILD_INSTANCE& operator*() const { return *mChild; }
  IP4_CHILD_INSTANCE* operator->() const { return mChild.get(); }

  EFI_STATUS RequireAddress() const {
    if (mChild->State != ChildState::Configured) {
      return EFI_NOT_STARTED;
    }
    return Ip4AwaitsAddress(*mChild) ? EFI_NO_MAPPING : EFI_SUCCESS;
  }

private:
  RaisedTpl mRaised{TPL_CALLBACK};
  Ref<IP4_CHILD_INSTANCE> mChild;
};

template <typename T>
const T* TableOrNull(const Vector<T>& Rows) {
  return Rows.empty() ? nullptr : Rows.data();
}

EFI_STATUS DescribeChild(IP4_CHILD_INSTANCE& Child, EFI_IP4_MODE_DATA& Mode) {
  Mode = {.IsStarted = Child.State == ChildState::Configured,
          .MaxPacketSize = Child.Service->MaxPacketSize,
          .ConfigData = Child.ConfigData,
          .GroupCount = static_cast<UINT32>(Child.Groups.size()),
          .GroupTable = TableOrNull(Child.Groups),
          .IcmpTypeCount = static_cast<UINT32>(Ip4IcmpTypeList().size()),
          .IcmpTypeList = Ip4IcmpTypeList().data()};
  if (Mode.IsStarted) {
    Mode.ConfigData.StationAddress = ToIp4Address(Child.Interface->Ip);
    Mode.ConfigData.SubnetMask = ToIp4Address(Child.Interface->SubnetMask);
    Mode.IsConfigured = Child.Interface->Configured;
    TRY(Ip4ExportRouteTable(*Child.RouteTable, Child.EfiRouteTable));
    Mode.RouteCount = static_cast<UINT32>(Child.EfiRouteTable.size());
    Mode.RouteTable = TableOrNull(Child.EfiRouteTable);
  }
  return EFI_SUCCESS;
}

EFI_STATUS GetModeData(EFI_IP4_PROTOCOL* This, EFI_IP4_MODE_DATA* Ip4ModeData,
                       EFI_MANAGED_NETWORK_CONFIG_DATA* MnpConfigData, EFI_SIMPLE_NETWORK_MODE* SnpModeData) {
  if (This == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EnteredChild Child(This);
  if (Ip4ModeData != nullptr) {
    TRY(DescribeChild(*Child, *Ip4ModeData));
  }
  return Child->Service->Link.GetModeData(MnpConfigData, SnpModeData);
}

// A configured child may change every setting but its address.
EFI_STATUS CheckConfig(const IP4_CHILD_INSTANCE& Child, const EFI_IP4_CONFIG_DATA& Config) {
  const bool IsStatic = !Config.UseDefaultAddress;
  if (IsStatic && !Ip4IsValidStation(ToHostOrder(Config.StationAddress), ToHostOrder(Config.SubnetMask))) {
    return EFI_INVALID_PARAMETER;
  }
  if (Child.State != ChildState::Configured) {
    return EFI_SUCCESS;
  }
  const EFI_IP4_CONFIG_DATA& Current = Child.ConfigData;
  if (IsStatic != !Current.UseDefaultAddress ||
      (IsStatic &&
       (Config.StationAddress != Current.StationAddress || Config.SubnetMask != Current.SubnetMask))) {
    return EFI_ALREADY_STARTED;
  }
  return Ip4AwaitsAddress(Child) ? EFI_NO_MAPPING : EFI_SUCCESS;
}

EFI_STATUS Configure(EFI_IP4_PROTOCOL* This, const EFI_IP4_CONFIG_DATA* IpConfigData) {
  if (This == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EnteredChild Child(This);
  if (IpConfigData != nullptr) {
    TRY(CheckConfig(*Child, *IpConfigData));
  } else if (Child->State == ChildState::Configured) {
    Child->State = ChildState::Unconfigured;
  }
  const EFI_STATUS Status =
      IpConfigData ? Ip4InstanceApplyConfig(*Child, *IpConfigData) : Ip4ResetChild(*Child);
  Ignore(Ip4ConfigureLink(*Child->Service));
  return Status;
}

EFI_STATUS Groups(EFI_IP4_PROTOCOL* This, BOOLEAN JoinFlag, const EFI_IPv4_ADDRESS* GroupAddress) {
  if (This == nullptr || (GroupAddress ? !NetIp4IsMulticast(ToHostOrder(*GroupAddress)) : JoinFlag)) {
    return EFI_INVALID_PARAMETER;
  }
  const EnteredChild Child(This);
  TRY(Child.RequireAddress());
  if (GroupAddress == nullptr) {
    return Ip4InstanceLeaveAll(*Child);
  }
  return JoinFlag ? Ip4InstanceJoin(*Child, *GroupAddress) : Ip4InstanceLeave(*Child, *GroupAddress);
}

EFI_STATUS Routes(EFI_IP4_PROTOCOL* This, BOOLEAN DeleteRoute, const EFI_IPv4_ADDRESS* SubnetAddress,
                  const EFI_IPv4_ADDRESS* SubnetMask, const EFI_IPv4_ADDRESS* GatewayAddress) {
  if (This == nullptr || SubnetAddress == nullptr || SubnetMask == nullptr || GatewayAddress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EnteredChild Child(This);
  TRY(Child.RequireAddress());
  const Ip4Route Route{ToHostOrder(*SubnetAddress), ToHostOrder(*SubnetMask), ToHostOrder(*GatewayAddress)};
  if (!NetGetMaskLength(Route.Netmask) ||
      (Route.NextHop != 0 && !Ip4IsNeighbour(Route.NextHop, *Child->Interface))) {
    return EFI_INVALID_PARAMETER;
  }
  return DeleteRoute ? Ip4RouteDelete(*Child->RouteTable, Route) : Ip4RouteAdd(*Child->RouteTable, Route);
}

EFI_STATUS Transmit(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token) {
  if (This == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EnteredChild Child(This);
  TRY(Child.RequireAddress());
  return Ip4InstanceTransmit(*Child, Token);
}

EFI_STATUS Receive(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token) {
  if (This == nullptr || Token == nullptr || Token->Event == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EnteredChild Child(This);
  if (Child->State != ChildState::Configured) {
    return EFI_NOT_STARTED;
  }
  if (FindIf(Child->RxTokens, [Token](auto* Waiting) { return Waiting->Event == Token->Event; })) {
    return EFI_ACCESS_DENIED;
  }
  TRY(Child->RxTokens.Append(Token));
  Ip4DeliverToChild(*Child);
  Completion::DispatchAll();
  return EFI_SUCCESS;
}

EFI_STATUS Cancel(EFI_IP4_PROTOCOL* This, EFI_IP4_COMPLETION_TOKEN* Token) {
  if (This == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EnteredChild Child(This);
  TRY(Child.RequireAddress());
  return Ip4CancelToken(*Child, Token);
}

// It stays at the caller's level, so that the notifications that it causes run at once.
EFI_STATUS Poll(EFI_IP4_PROTOCOL* This) {
  if (This == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const IP4_CHILD_INSTANCE& Child = ChildOf(This);
  if (Child.State == ChildState::Unconfigured) {
    return EFI_NOT_STARTED;
  }
  const EFI_STATUS Status = Child.Service->Link.Poll();
  Completion::DispatchAll();
  return Status;
}

}  // namespace

constinit const EFI_IP4_PROTOCOL gIp4ProtocolTemplate{GetModeData, Configure, Groups, Routes,
                                                      Transmit,    Receive,   Cancel, Poll};
