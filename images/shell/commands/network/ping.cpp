// ping: sends ICMP echo requests to a host, and reports the replies.
#include "net/address_text.h"
#include "shell/commands/network/commands.h"
#include "shell/commands/network/messages.h"
#include "shell/commands/network/ping_run.h"

namespace shell::network {
namespace {

constexpr CHAR8 Page[] = {
#embed "ping.man"
};

// A switch marked ArgSwitchValue takes the next word as its value. The last one takes none and is
// only tested for presence.
constexpr COMMAND_SWITCH Switches[] = {{u"-l", ArgSwitchValue},
                                       {u"-n", ArgSwitchValue},
                                       {u"-s", ArgSwitchValue},
                                       {u"-_s", ArgSwitchValue},
                                       {u"-_ip6"}};

constexpr NumberSwitch Count{.Name = u"-n", .Default = 10, .Least = 1, .Most = 10000};
// The least size leaves room for the 12-byte echo header that starts each message.
constexpr NumberSwitch Size{.Name = u"-l", .Default = 16, .Least = 16, .Most = 32768};

Result<EFI_IP_ADDRESS> TextToAddress(ZStringView Text, IpChoice Version) {
  if (Version == IpChoice::Ip6) {
    return EFI_IP_ADDRESS{.v6 = TRY(NetTextToIp6(Text))};
  }
  return EFI_IP_ADDRESS{.v4 = TRY(NetTextToIp4(Text))};
}

Result<EFI_IP_ADDRESS> ReadAddress(const Invocation& Call, ZStringView Text, IpChoice Version) {
  const Result<EFI_IP_ADDRESS> Address = TextToAddress(Text, Version);
  // Whatever made the conversion fail, the user is shown the text as typed.
  return Address ? Address : Call.Refuse(Msg::InvalidArgument, Text);
}

SHELL_STATUS PingCommandHandler(Invocation& Call) {
  // The version is settled first because both addresses are parsed according to it.
  const IpChoice Version = Call.Has(u"-_ip6") ? IpChoice::Ip6 : IpChoice::Ip4;
  PingOrder Order{.Route = {Version}};
  Order.SendNum = TRY(Count.Read(Call, Msg::InvalidArgument));
  Order.EchoSize = TRY(Size.Read(Call, Msg::InvalidArgument));
  // "-s" wins if both are given. With neither, SrcAddress stays all zeros, which leaves the choice
  // of source to the interface search.
  if (const std::optional<ZStringView> Source = Call.Value(Call.Value(u"-s") ? u"-s" : u"-_s")) {
    Order.SourceText = *Source;
    Order.Route.SrcAddress = TRY(ReadAddress(Call, *Source, Version));
  }
  // This check is what makes the index 0 below valid.
  TRY(Call.Expect(Exactly(1)));
  Order.TargetText = Call.Arguments()[0];
  Order.Route.DstAddress = TRY(ReadAddress(Call, Order.TargetText, Version));
  return PingRun(Call, Order);
}

}  // namespace

constexpr CommandDescription PingCommand{
    .Name = u"ping",
    .Handler = PingCommandHandler,
    .Help = {Msg::PingPage, Page},
    .Switches = Switches,
};

}  // namespace shell::network
