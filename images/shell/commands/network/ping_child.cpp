/*
 * Finds an interface that can carry the ping, opens an IPv4 or IPv6 child on it, and passes the
 * run's sends, receives, polls and cancels to that child. PingOpenIpChild has ChooseInterface
 * compare the route with the addresses configured on each interface, and configures the child
 * before handing it out. After that, a set mIp6.Protocol selects the IPv6 branch in each call, and
 * otherwise mIp4 is used. TakeArrival turns either version's receive data into one IpArrival and
 * empties the token, so a datagram is handed out once.
 */
#include "shell/commands/network/ping_child.h"

#include "net/ip4_address.h"
#include "net/ip6_address.h"
#include "net/media.h"
#include "net/netbuf.h"
#include "shell/commands/network/messages.h"
#include "uefi/ip4_config2.h"

namespace shell::network {
namespace {

constexpr UINT8 IcmpProtocol = 1;
constexpr UINT8 Icmp6Protocol = 58;
constexpr UINT8 HopLimit = 128;

bool PingIsIp4Zero(EFI_IPv4_ADDRESS Address) { return Address == EFI_IPv4_ADDRESS{}; }

// RFC 3927 keeps the first and the last 256 addresses back.
bool PingIsIp4LinkLocal(EFI_IPv4_ADDRESS Address) {
  // Host order makes the comparison go by the first octet, then the second, and so on. An address
  // ending in .0.255 falls just below the range, and one ending in .255.0 just above it.
  return ToHostOrder(Address) >= ToHostOrder({169, 254, 1, 0}) &&
         ToHostOrder(Address) <= ToHostOrder({169, 254, 254, 255});
}

bool HasSource(const PingRoute& Route) {
  return Route.Version == IpChoice::Ip6 ? !NetIsIp6Unspecified(Route.SrcAddress.v6)
                                        : !PingIsIp4Zero(Route.SrcAddress.v4);
}

bool HasLinkLocalTarget(const PingRoute& Route) {
  return Route.Version == IpChoice::Ip6 ? NetIsIp6LinkLocal(Route.DstAddress.v6)
                                        : PingIsIp4LinkLocal(Route.DstAddress.v4);
}

const EFI_GUID& ServiceBindingOf(IpChoice Version) {
  return Version == IpChoice::Ip6 ? EFI_IP6_SERVICE_BINDING_PROTOCOL::Guid
                                  : EFI_IP4_PROTOCOL::ServiceBindingGuid;
}

// Empty if the interface has not been started.
template <typename Info, typename Protocol, typename DataType>
Result<Vector<Info>> ReadInterfaceInfo(const Invocation& Call, EFI_HANDLE Interface, DataType Type) {
  Result<Vector<Info>> Read = ReadConfigData<Info>(*TRY(ProtocolOn<Protocol>(Interface)), Type);
  // An interface that isn't started gives an empty list instead of an error, so the search moves
  // on to the next one.
  if (StatusOf(Read) == EFI_NOT_STARTED) {
    return Vector<Info>();
  }
  // Running out of memory is passed on without this message.
  if (!Read && Read.error() != EFI_OUT_OF_RESOURCES) {
    Call.Print(Msg::GetDataFailed, Read.error());
  }
  return Read;
}

Result<bool> OffersIp4Source(const Invocation& Call, EFI_HANDLE Interface, const PingRoute& Route) {
  const auto Info = TRY(ReadInterfaceInfo<EFI_IP4_CONFIG2_INTERFACE_INFO, EFI_IP4_CONFIG2_PROTOCOL>(
      Call, Interface, Ip4Config2DataTypeInterfaceInfo));
  if (Info.empty()) {
    return false;
  }
  const EFI_IPv4_ADDRESS Own = Info.front().StationAddress;
  // A given source must match exactly, even if it is link-local. Without one, an address that is
  // neither zero nor link-local will do.
  return HasSource(Route) ? Own == Route.SrcAddress.v4 : !PingIsIp4Zero(Own) && !PingIsIp4LinkLocal(Own);
}

// Puts the address that it finds into the route.
Result<bool> OffersIp6Source(const Invocation& Call, EFI_HANDLE Interface, PingRoute& Route) {
  const auto Info = TRY(ReadInterfaceInfo<EFI_IP6_CONFIG_INTERFACE_INFO, EFI_IP6_CONFIG_PROTOCOL>(
      Call, Interface, Ip6ConfigDataTypeInterfaceInfo));
  if (Info.empty()) {
    return false;
  }
  for (const EFI_IP6_ADDRESS_INFO& Own : std::span(Info.front().AddressInfo, Info.front().AddressInfoCount)) {
    // HasSource gives the same answer on each round, because the route is only written just before
    // the return.
    if (HasSource(Route) ? Own.Address == Route.SrcAddress.v6
                         : !NetIsIp6Unspecified(Own.Address) && !NetIsIp6LinkLocal(Own.Address)) {
      // Configure later passes this address as the child's station address. Without a given
      // source, this is where the run gets one.
      Route.SrcAddress.v6 = Own.Address;
      return true;
    }
  }
  return false;
}

Result<EFI_HANDLE> ChooseInterface(const Invocation& Call, PingRoute& Route) {
  const Vector<EFI_HANDLE> Interfaces = TRY(HandlesWith(ServiceBindingOf(Route.Version)));
  // A link-local address can exist on any link, so the target alone doesn't tell which interface
  // to use. The user has to name a source.
  if (!HasSource(Route) && HasLinkLocalTarget(Route)) {
    Call.Print(Msg::SourceRequired);
    return Failure(EFI_INVALID_PARAMETER);
  }
  for (const EFI_HANDLE Interface : Interfaces) {
    // Media matters only when the choice is free: an interface that holds the given source is used
    // even with no cable. If the state can't be read, media counts as present.
    if (!HasSource(Route) && !NetDetectMediaPresent(Interface).value_or(true)) {
      continue;
    }
    // An error here ends the whole search, while false only moves on to the next interface.
    if (TRY(Route.Version == IpChoice::Ip6 ? OffersIp6Source(Call, Interface, Route)
                                           : OffersIp4Source(Call, Interface, Route))) {
      return Interface;
    }
  }
  return Call.Fail(SHELL_NOT_FOUND, Msg::NoConfiguredInterface);
}

}  // namespace

Result<PingChild> PingChild::PingOpenIpChild(const Invocation& Call, PingRoute Route) {
  // Route is this function's own copy. ChooseInterface may write the source into it, so it must
  // run before the route is stored in the child.
  const EFI_HANDLE Interface = TRY(ChooseInterface(Call, Route));
  PingChild Opened;
  Opened.mRoute = Route;
  if (Route.Version == IpChoice::Ip6) {
    Opened.mIp6 = TRY(NetCreateChildAndOpen<EFI_IP6_PROTOCOL>(Interface, ServiceBindingOf(Route.Version)));
  } else {
    Opened.mIp4 = TRY(NetCreateChildAndOpen<EFI_IP4_PROTOCOL>(Interface, ServiceBindingOf(Route.Version)));
  }
  if (const EFI_STATUS Status = Opened.Configure(); IsError(Status)) {
    Call.Print(Msg::ConfigureFailed, Status);
    return Failure(Status);
  }
  return Opened;
}

EFI_STATUS PingChild::Configure() const {
  if (const auto& Ip6 = mIp6.Protocol) {
    // The destination is fixed here for the child's lifetime, so Transmit doesn't give it for
    // IPv6. For IPv4 it is the other way round.
    const EFI_IP6_CONFIG_DATA Config{.DefaultProtocol = Icmp6Protocol,
                                     .AcceptIcmpErrors = true,
                                     .DestinationAddress = mRoute.DstAddress.v6,
                                     .StationAddress = mRoute.SrcAddress.v6,
                                     .HopLimit = HopLimit};
    return Ip6->Configure(Ip6.get(), &Config);
  }
  // The station address isn't passed: the child takes the interface's default one, which
  // OffersIp4Source has already compared with the route.
  const EFI_IP4_CONFIG_DATA Config{.DefaultProtocol = IcmpProtocol,
                                   .AcceptIcmpErrors = true,
                                   .UseDefaultAddress = true,
                                   .TimeToLive = HopLimit};
  return mIp4.Protocol->Configure(mIp4.Protocol.get(), &Config);
}

EFI_STATUS PingChild::Transmit(IpTransmission& Sending, EFI_EVENT Sent, MutableByteSpan Message) const {
  // The fragment points into the caller's buffer and copies nothing, so the message must live as
  // long as the transmission.
  const NetworkFragment Whole{static_cast<UINT32>(Message.size()), Message.data()};
  if (const auto& Ip6 = mIp6.Protocol) {
    Sending.Data.V6 = {.DataLength = Whole.FragmentLength, .FragmentCount = 1, .FragmentTable = {Whole}};
    // The status starts as an error and stays so until the driver completes the token.
    // PingDestroyTxInfo relies on this to tell a request that is still being sent.
    Sending.Token.V6 = {Sent, EFI_ABORTED, {.TxData = &Sending.Data.V6}};
    return Ip6->Transmit(Ip6.get(), &Sending.Token.V6);
  }
  Sending.Data.V4 = {.DestinationAddress = mRoute.DstAddress.v4,
                     .TotalDataLength = Whole.FragmentLength,
                     .FragmentCount = 1,
                     .FragmentTable = {Whole}};
  Sending.Token.V4 = {Sent, EFI_ABORTED, {.TxData = &Sending.Data.V4}};
  return mIp4.Protocol->Transmit(mIp4.Protocol.get(), &Sending.Token.V4);
}

EFI_STATUS PingChild::Receive(IpToken& Token, EFI_EVENT Arrived, EFI_STATUS Pending) const {
  if (const auto& Ip6 = mIp6.Protocol) {
    // The empty packet matters: TakeArrival reads a null RxData as nothing received yet.
    Token.V6 = {Arrived, Pending, {}};
    return Ip6->Receive(Ip6.get(), &Token.V6);
  }
  Token.V4 = {Arrived, Pending, {}};
  return mIp4.Protocol->Receive(mIp4.Protocol.get(), &Token.V4);
}

void PingChild::Cancel(IpToken& Token) const {
  const auto& Ip6 = mIp6.Protocol;
  // Cancelling fails if the token has already completed, and then there is nothing left to do.
  Ignore(Ip6 ? Ip6->Cancel(Ip6.get(), &Token.V6) : mIp4.Protocol->Cancel(mIp4.Protocol.get(), &Token.V4));
}

void PingChild::Poll() const {
  const auto& Ip6 = mIp6.Protocol;
  Ignore(Ip6 ? Ip6->Poll(Ip6.get()) : mIp4.Protocol->Poll(mIp4.Protocol.get()));
}

std::optional<IpArrival> PingChild::TakeArrival(IpToken& Token) const {
  if (mIp6.Protocol) {
    // The exchange leaves null behind, so a second call without a new Receive finds nothing. That
    // ends the caller's loop.
    if (const EFI_IP6_RECEIVE_DATA* Data = std::exchange(Token.V6.Packet.RxData, nullptr)) {
      const EFI_IP6_HEADER& Header = *Data->Header;
      const bool IsFromTarget =
          NetIsIp6Multicast(mRoute.DstAddress.v6) || Header.SourceAddress == mRoute.DstAddress.v6;
      return IpArrival{IsFromTarget && Header.NextHeader == Icmp6Protocol, Header.HopLimit, Data->DataLength,
                       FragmentTableOf(*Data), Data->RecycleSignal};
    }
  } else if (const EFI_IP4_RECEIVE_DATA* Data = std::exchange(Token.V4.Packet.RxData, nullptr)) {
    const bool IsFromTarget = NetIp4IsMulticast(ToHostOrder(mRoute.DstAddress.v4)) ||
                              Data->Header->SourceAddress == mRoute.DstAddress.v4;
    return IpArrival{IsFromTarget, 0, Data->DataLength, FragmentTableOf(*Data), Data->RecycleSignal};
  }
  return std::nullopt;
}

}  // namespace shell::network
