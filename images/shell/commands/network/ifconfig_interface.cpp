// Collecting the interfaces, and listing them.
#include "shell/commands/network/ifconfig_interface.h"

#include "net/media.h"
#include "shell/commands/network/messages.h"
#include "shell/commands/network/support.h"

namespace shell::network {
namespace {

// Fills in the DNS servers and the policy. Config must already be set.
EFI_STATUS ReadSettings(IFCONFIG_INTERFACE& Interface) {
  EFI_IP4_CONFIG2_PROTOCOL& Config = *Interface.Config;
  auto Servers = ReadConfigData<EFI_IPv4_ADDRESS>(Config, Ip4Config2DataTypeDnsServer);
  // EFI_NOT_FOUND means that no server is configured, which leaves the list empty. Other errors
  // end the reading.
  if (!Servers && Servers.error() != EFI_NOT_FOUND) {
    return Servers.error();
  }
  Interface.DnsAddresses = OrEmpty(std::move(Servers));
  // GetData takes the size of the buffer here and writes the size of the data back, so it needs a
  // variable.
  UINTN Size = sizeof(Interface.Policy);
  return Config.GetData(&Config, Ip4Config2DataTypePolicy, &Size, &Interface.Policy);
}

// Label is either left out or one text, which is printed ahead of the four numbers of the address.
template <typename... Types>
void PrintAddress(const MessagePrinter& Printer, StringId Format, EFI_IPv4_ADDRESS Address, Types... Label) {
  Printer.Print(Format, Label..., Address.Addr[0], Address.Addr[1], Address.Addr[2], Address.Addr[3]);
}

void IfConfigPrintMac(const MessagePrinter& Printer, const EFI_MAC_ADDRESS& Address, UINTN Size) {
  // The size is reported by the driver, so it is limited to the length of the array. A colon goes
  // before all bytes but the first: 6 bytes get 5 colons.
  for (UINTN Index = 0; Index < std::min(Size, Address.Addr.size()); ++Index) {
    if (Index != 0) {
      Printer.Print(Msg::Colon);
    }
    Printer.Print(Msg::MacByte, Address.Addr[Index]);
  }
  Printer.Print(Msg::LineEnd);
}

// The stack lists its routes in the order it searches them, so the first default route is the one in use.
// It may be a direct one (after a mask of 0.0.0.0), whose gateway is 0.0.0.0.
EFI_IPv4_ADDRESS DefaultGateway(std::span<const EFI_IP4_ROUTE_TABLE> Routes) {
  const auto* Default = FindIf(Routes, [](const EFI_IP4_ROUTE_TABLE& Route) {
    return Route.SubnetAddress == EFI_IPv4_ADDRESS{} && Route.SubnetMask == EFI_IPv4_ADDRESS{};
  });
  return Default != nullptr ? Default->GatewayAddress : EFI_IPv4_ADDRESS{};
}

void ShowRoutes(const MessagePrinter& Printer, std::span<const EFI_IP4_ROUTE_TABLE> Routes) {
  Printer.Print(Msg::GatewayHeading);
  PrintAddress(Printer, Msg::Address, DefaultGateway(Routes));
  // The heading gives the number of routes, while the routes themselves are numbered from 0.
  Printer.Print(Msg::RoutesHeading, Routes.size());
  for (UINTN Index = 0; const EFI_IP4_ROUTE_TABLE& Route : Routes) {
    Printer.Print(Msg::RouteHeading, Index++);
    PrintAddress(Printer, Msg::RouteField, Route.SubnetAddress, u"Subnet ");
    PrintAddress(Printer, Msg::RouteField, Route.SubnetMask, u"Netmask");
    PrintAddress(Printer, Msg::RouteField, Route.GatewayAddress, u"Gateway");
  }
}

void ShowInterface(const MessagePrinter& Printer, const IFCONFIG_INTERFACE& Interface) {
  const EFI_IP4_CONFIG2_INTERFACE_INFO& Info = Interface.Info();
  Printer.Print(Msg::Rule);
  Printer.Print(Msg::InterfaceName, Interface.Name());
  // If the state of the media cannot be found out, it is shown as present.
  const bool HasMedia = NetDetectMediaPresent(Interface.NicHandle).value_or(true);
  Printer.Print(Msg::MediaState, HasMedia ? u"Media present" : u"Media disconnected");
  Printer.Print(Interface.Policy == Ip4Config2PolicyDhcp ? StringId(Msg::PolicyDhcp) : Msg::PolicyStatic);
  Printer.Print(Msg::MacHeading);
  IfConfigPrintMac(Printer, Info.HwAddress, Info.HwAddressSize);
  Printer.Print(Msg::AddressHeading);
  PrintAddress(Printer, Msg::Address, Info.StationAddress);
  Printer.Print(Msg::MaskHeading);
  PrintAddress(Printer, Msg::Address, Info.SubnetMask);
  ShowRoutes(Printer, {Info.RouteTable, Info.RouteTableSize});
  Printer.Print(Msg::DnsHeading);
  for (const EFI_IPv4_ADDRESS Server : Interface.DnsAddresses) {
    PrintAddress(Printer, Msg::DnsAddress, Server);
    Printer.Print(Msg::LineEnd);
  }
}

}  // namespace

Result<Vector<IFCONFIG_INTERFACE>> IfConfigCollectInterfaces(std::optional<std::u16string_view> Name) {
  const Vector<EFI_HANDLE> Handles = TRY(HandlesWith(EFI_IP4_PROTOCOL::ServiceBindingGuid));
  Vector<IFCONFIG_INTERFACE> Interfaces;
  for (const EFI_HANDLE Handle : Handles) {
    IFCONFIG_INTERFACE Next{Handle, TRY(ProtocolOn<EFI_IP4_CONFIG2_PROTOCOL>(Handle))};
    // Read before the name is compared, so a failure here ends the collection even if the
    // interface is not the one asked for.
    Next.InfoAndRoutes =
        TRY(ReadConfigData<EFI_IP4_CONFIG2_INTERFACE_INFO>(*Next.Config, Ip4Config2DataTypeInterfaceInfo));
    if (Name && Next.Name() != *Name) {
      continue;
    }
    // Left until the name has matched, so that interfaces that were not asked for cannot fail on
    // their DNS servers or policy.
    TRY(ReadSettings(Next));
    TRY(Interfaces.Append(std::move(Next)));
    // A name stands for one interface, so the search stops at the first match.
    if (Name) {
      break;
    }
  }
  // A name without a match gives an empty list and no error; it is for the caller to report that.
  return Interfaces;
}

void IfConfigShowInterfaces(const MessagePrinter& Printer, std::span<const IFCONFIG_INTERFACE> Interfaces) {
  for (const IFCONFIG_INTERFACE& Interface : Interfaces) {
    ShowInterface(Printer, Interface);
  }
  // ShowInterface begins with this line and does not end with it, so the last interface is closed
  // here: 2 interfaces are framed by 3 lines.
  Printer.Print(Msg::Rule);
}

}  // namespace shell::network
