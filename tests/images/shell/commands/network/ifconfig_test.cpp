#include "base/protocol.h"
#include "network_fixture.h"
#include "uefi/ip4_config2.h"

namespace {

const std::string Rule = "\n" + std::string(65, '-') + "\n";

class IfConfigTest : public NetworkCommandTest {};

TEST_F(IfConfigTest, ListsWhatWasSet) {
  GiveAddress();
  ExpectCases({{"ifconfig -s eth0 dns 10.0.2.3 192.168.0.9", ""}, {"ifconfig -l eth0", Rule + R"(
name         : eth0
Media State  : Media present
policy       : static
mac addr     : 52:54:00:12:34:56

ipv4 address : 10.0.2.15

subnet mask  : 255.255.255.0

default gateway: 10.0.2.2

  Routes (2 entries):
    Entry[0]
     Subnet : 10.0.2.0
     Netmask: 255.255.255.0
     Gateway: 0.0.0.0
    Entry[1]
     Subnet : 0.0.0.0
     Netmask: 0.0.0.0
     Gateway: 10.0.2.2

DNS server   : 
      10.0.2.3

     192.168.0.9

)" + Rule}});
}

TEST_F(IfConfigTest, NamesTheGatewayThatTheStackRoutesBy) {
  GiveAddress();
  const EFI_IPv4_ADDRESS Gateways[] = {{10, 0, 2, 2}, {10, 0, 2, 3}};
  auto* Config = Must(ProtocolOn<EFI_IP4_CONFIG2_PROTOCOL>(Link.Handle()));
  ASSERT_OK(Config->SetData(Config, Ip4Config2DataTypeGateway, sizeof(Gateways), Gateways));
  EXPECT_THAT(Output("ifconfig -l eth0"), HasSubstr(R"(
default gateway: 10.0.2.3

  Routes (3 entries):
    Entry[0]
     Subnet : 10.0.2.0
     Netmask: 255.255.255.0
     Gateway: 0.0.0.0
    Entry[1]
     Subnet : 0.0.0.0
     Netmask: 0.0.0.0
     Gateway: 10.0.2.3
    Entry[2]
     Subnet : 0.0.0.0
     Netmask: 0.0.0.0
     Gateway: 10.0.2.2
)"));
  Link.TakeSent(EtherTypeIp4);
  Ignore(Run("ping -n 1 192.0.2.9"));
  const std::vector<LinkFrame> Sent = Link.TakeSent(EtherTypeIp4);
  ASSERT_EQ(Sent.size(), 1);
  EXPECT_EQ(Sent[0].Destination, ScriptedLink::NeighbourAddress(Gateways[1]));
}

TEST_F(IfConfigTest, RenewsOneInterfaceOrAll) {
  Link.JoinUserNetwork();
  AddInterface().SetCablePlugged(false);
  int Sent = 0;
  Link.OnSent = [&](const LinkFrame&) { ++Sent; };
  ExpectCases({{"ifconfig -r", ""}, {"ifconfig -r", ""}});
  EXPECT_EQ(Sent, 2) << "a lease is kept";
  ExpectCases({{"ifconfig -r eth0", ""}});
  EXPECT_EQ(Sent, 4);
  EXPECT_THAT(
      Output("ifconfig -l"),
      testing::AllOf(
          HasSubstr("dhcp\nmac addr     : 52:54:00:12:34:56\n\nipv4 address : 10.0.2.15\n"),
          HasSubstr(Rule +
                    "\nname         : eth1\nMedia State  : Media disconnected\npolicy       : dhcp\n")));
}

TEST_F(IfConfigTest, RefusesBadLines) {
  constexpr SHELL_STATUS Invalid = SHELL_INVALID_PARAMETER;
  ExpectCases({
      {"ifconfig", "Flags lack. Please type 'ifConfig -?' for help info.\n", Invalid},
      {"ifconfig -x", "ifconfig: Invalid argument - '-x'\n", Invalid},
      {"ifconfig -l -c", "The option '-c' is unsupported now.\n", Invalid},
      {"ifconfig -l -r", "ifconfig: Parameters conflict.\n", Invalid},
      {"ifconfig -s", "Lack interface name.\n", Invalid},
      {"ifconfig -s eth0", "Lack interface config option.\n", Invalid},
      {"ifconfig -s ETH0 dhcp", "Invalid interface name.\n", Invalid},
      {"ifconfig -r eth1", "Invalid interface name.\n", Invalid},
      {"ifconfig -l eth1", "Invalid interface name.\n" + Rule, Invalid},
      {"ifconfig -s eth0 static 10.0.2.15 255.0.0.0", "Lack interface config option.\n", Invalid},
      {"ifconfig -s eth0 static 10.0.2.15 255.0.0 10.0.2.2", "Invalid ipv4 address: '255.0.0'\n", Invalid},
      {"ifconfig -s eth0 dns dns", "Invalid ipv4 address: 'dns'\n", Invalid},
      {"ifconfig -s eth0 dns", "ifconfig: Access denied.\n", SHELL_ACCESS_DENIED},
      {"ifconfig -s eth0 static 10.0.2.15 255.0.255.0 10.0.2.2", "Failed to set address.\n",
       SHELL_ACCESS_DENIED},
  });
  EXPECT_THAT(Output("ifconfig -l"), HasSubstr("ipv4 address : 0.0.0.0"));
  EXPECT_OK(Link.Disconnect());
  ExpectCases({{"ifconfig -l", "", SHELL_NOT_FOUND}});
}

TEST_F(IfConfigTest, SkipsWordsItCannotUseAndKeepsWhatWasSet) {
  ExpectCases({{"ifconfig -s eth0 Permanent dhcp", "The option 'PERMANENT' is unsupported now.\n"}});
  EXPECT_THAT(Output("ifconfig -l"), HasSubstr("policy       : static"));
  ExpectCases({{"ifconfig -s eth0 dhcp dhcp static 1.2.3.4 dns 1.1.1.1",
                "Duplicate commands. Bad command dhcp is skipped.\n"
                "Conflict commands. Bad command static is skipped.\n"
                "Unknown commands. Bad command 1.2.3.4 is skipped.\n"
                "ifconfig: Access denied.\n",
                SHELL_ACCESS_DENIED}});
  EXPECT_THAT(Output("ifconfig -l"), HasSubstr("policy       : dhcp"));
}

TEST_F(IfConfigTest, WaitsFiveSecondsForAnAddressToTakeEffect) {
  auto* Config = Must(ProtocolOn<EFI_IP4_CONFIG2_PROTOCOL>(Link.Handle()));
  static decltype(Config->SetData) RealSetData;
  static bool Confirms;
  RealSetData = Config->SetData;
  Config->SetData = [](auto* This, auto Type, UINTN Size, const void* Data) {
    const bool IsAddress = Type == Ip4Config2DataTypeManualAddress;
    const EFI_STATUS Status = Confirms || !IsAddress ? RealSetData(This, Type, Size, Data) : EFI_SUCCESS;
    return IsAddress ? EFI_NOT_READY : Status;
  };

  Confirms = false;
  const UINT64 Before = ElapsedMilliseconds();
  EXPECT_EQ(Run("ifconfig -s eth0 static 10.0.2.15 255.0.0.0 10.0.2.2"),
            (ShellOutcome{"Failed to set address.\n", SHELL_ACCESS_DENIED}));
  EXPECT_NEAR(ElapsedMilliseconds() - Before, 5000, 500);
  Confirms = true;
  GiveAddress();
}

TEST_F(IfConfigTest, WithoutMemoryItSucceedsOnlyWithEverySettingMade) {
  const std::string Line = "ifconfig -s eth0 static 10.0.2.15 255.255.255.0 10.0.2.2 dns 10.0.2.3";
  const std::string Listing = Output(Line + "\nifconfig -l");
  bool Fired = true;
  for (UINTN N = 1; Fired && !HasFailure(); ++N) {
    ExpectCases({{"ifconfig -s eth0 dhcp", ""}});
    const ShellOutcome Outcome = RunWithFault(Fault::Allocation, N, Line);
    Fired = FaultFired();
    if (Outcome == ShellOutcome{}) {
      EXPECT_EQ(Output("ifconfig -l"), Listing) << N;
    }
  }
  for (UINTN N = 1; N == 1 || FaultFired(); ++N) {
    const ShellOutcome Outcome = RunWithFault(Fault::Allocation, N, "ifconfig -l");
    EXPECT_NE(Outcome, ShellOutcome{}) << N;
  }
}

}  // namespace
