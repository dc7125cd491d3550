#include "fake_ip6.h"
#include "network_fixture.h"

namespace {

class PingTest : public NetworkCommandTest {};

TEST_F(PingTest, RefusesBadLines) {
  const auto Refused = [](const std::string& Line, const std::string& Word) {
    return ShellCase{"ping " + Line, "ping: Invalid argument - '" + Word + "'\n", SHELL_INVALID_PARAMETER};
  };
  ExpectCases({Refused("-x", "-x"),
               Refused("-n 0", "0"),
               Refused("-n 10001 1.1.1.1", "10001"),
               Refused("-l 15", "15"),
               Refused("-l 32769", "32769"),
               Refused("-n many", "many"),
               Refused("-_s 1.2.3", "1.2.3"),
               Refused("::1", "::1"),
               Refused("-_ip6 1.1.1.1", "1.1.1.1"),
               {"ping", "ping: Too few arguments.\n", SHELL_INVALID_PARAMETER},
               {"ping 1.1.1.1 2.2.2.2", "ping: Too many arguments.\n", SHELL_INVALID_PARAMETER}});
}

TEST_F(PingTest, SaysWhyThereIsNoWayToTheTarget) {
  const std::string NoInterface = "ping: No configured interfaces were found.\n";
  ExpectCases({{"ping 10.0.2.2", NoInterface, SHELL_ACCESS_DENIED},
               {"ping -_ip6 ::1", "", SHELL_ACCESS_DENIED},
               {"ping 169.254.1.1", "Ping: Require source interface option\n", SHELL_ACCESS_DENIED},
               {"ping 169.254.0.1", NoInterface, SHELL_ACCESS_DENIED}});
  Link.JoinUserNetwork();
  ExpectCases({{"ifconfig -s eth0 dhcp\nping 8.8.8.8",
                "Ping 8.8.8.8 16 data bytes.\nThere are no sources in 8.8.8.8's multicast domain.\n",
                SHELL_ACCESS_DENIED},
               {"ping -s 10.0.2.16 10.0.2.2", NoInterface, SHELL_ACCESS_DENIED}});
  Link.SetCablePlugged(false);
  ExpectCases({{"ping 10.0.2.2", NoInterface, SHELL_ACCESS_DENIED}});
}

TEST_F(PingTest, ReportsRepliesAndALoss) {
  Link.JoinUserNetwork();
  GiveAddress();
  // The sequence number is little-endian.
  Link.Loses = [](const LinkFrame& Frame) { return Frame.Type == EtherTypeIp4 && Frame.Payload[26] == 2; };
  ExpectCases({{"ping -n 3 -s 10.0.2.15 10.0.2.2", R"(Ping 10.0.2.2 16 data bytes.
16 bytes from 10.0.2.2 : icmp_seq=1 ttl=0 time0~1ms
16 bytes from 10.0.2.2 : icmp_seq=3 ttl=0 time0~1ms
Echo request sequence 2 timeout.

3 packets transmitted, 2 received, 34% packet loss, time 0ms

Rtt(round trip time) min=0~1ms max=0~1ms avg=0~1ms
)"}});
}

TEST_F(PingTest, SendsTheLargestRequestInFragments) {
  Link.JoinUserNetwork();
  GiveAddress();
  EXPECT_THAT(Output("ping -n 2 -l 32768 10.0.2.2"), HasSubstr("32768 bytes from 10.0.2.2 : icmp_seq=2"));
}

TEST_F(PingTest, ABreakEndsARunWhoseRequestsStillWaitForArp) {
  GiveAddress();
  Link.AnswersArp = false;
  Console().PressWhenPrinted("sequence 1 timeout", "{Ctrl-C}");
  EXPECT_THAT(Output("ping -n 100 10.0.2.9"),
              testing::ContainsRegex(
                  "timeout.\n\n[67] packets transmitted, 0 received, 100% packet loss, time 0ms\n$"));
}

TEST_F(PingTest, SurvivesEveryFailedAllocation) {
  Link.JoinUserNetwork();
  GiveAddress();
  for (UINTN N = 1; N == 1 || FaultFired(); ++N) {
    RunWithFault(Fault::Allocation, N, "ping -n 1 10.0.2.2");
  }
  EXPECT_THAT(Output("ping -n 1 10.0.2.2"), HasSubstr("1 received"));
}

class Ping6Test : public ShellTest {
protected:
  FakeIp6& Ip6 = Machine().Attach<FakeIp6>();
};

TEST_F(Ping6Test, ChoosesItsSourceAndCountsRepliesThatBeatTheirRequests) {
  EXPECT_THAT(
      Output("ping -_ip6 -n 2 -l 20 2000::1"),
      HasSubstr(
          "20 bytes from 2000::1 : icmp_seq=2 ttl=63 time0~1ms\n\n2 packets transmitted, 2 received, 0%"));
  EXPECT_EQ(Ip6.Config.StationAddress, FakeIp6::Address("2000::5"));
  EXPECT_THAT(Output("ping -_ip6 -n 1 -_s fe80::5 fe80::1"), HasSubstr("1 received"));
  EXPECT_EQ(Ip6.Config.StationAddress, FakeIp6::Address("fe80::5"));

  ExpectCases({{"ping -_ip6 fe80::1", "Ping: Require source interface option\n", SHELL_ACCESS_DENIED}});
  Ip6.ConfigureStatus = EFI_NO_MAPPING;
  ExpectCases({{"ping -_ip6 2000::1", "Config No mapping\n", SHELL_ACCESS_DENIED}});
  Ip6.GetDataStatus = EFI_DEVICE_ERROR;
  ExpectCases({{"ping -_ip6 2000::1", "GetData Device Error\n", SHELL_ACCESS_DENIED}});
  Ip6.GetDataStatus = EFI_NOT_STARTED;
  ExpectCases({{"ping -_ip6 2000::1", "ping: No configured interfaces were found.\n", SHELL_ACCESS_DENIED}});
}

TEST_F(Ping6Test, IgnoresWhatIsNotTheReply) {
  Ip6.OnRequest = [&](Bytes Message) {
    EXPECT_EQ(std::exchange(Message[0], 129), 128);
    const EFI_IPv6_ADDRESS Target = Ip6.Config.DestinationAddress;
    for (const UINTN Spoilt : {0, 1, 6, 8}) {
      Bytes Other = Message;
      ++Other[Spoilt];
      Ip6.Arrive(Other, Target);
    }
    Ip6.Arrive({129, 0}, Target);
    Ip6.Arrive({Message.begin(), Message.end() - 1}, Target);
    Ip6.Arrive(Message, Target, 17);
    Ip6.Arrive(Message, FakeIp6::Address("2000::9"));
    return EFI_SUCCESS;
  };
  EXPECT_THAT(Output("ping -_ip6 -n 1 2000::1"), HasSubstr("bytes.\nEcho request sequence 1 timeout.\n"));
  EXPECT_THAT(Output("ping -_ip6 -n 1 ff02::1"), HasSubstr("1 received")) << "anyone may answer for a group";
}

TEST_F(Ping6Test, RefusedRequestsEndTheRun) {
  const auto RefuseWith = [&](EFI_STATUS Status) {
    Ip6.OnRequest = [Status](const Bytes&) { return Status; };
  };
  const std::string Start = "Ping 2000::1 16 data bytes.\n";
  RefuseWith(EFI_NO_MAPPING);
  ExpectCases(
      {{"ping -_ip6 -s 2000::5 2000::1",
        Start + "There is no route to the destination '2000::1' from the source '2000::5' was found.\n",
        SHELL_ACCESS_DENIED}});
  RefuseWith(EFI_DEVICE_ERROR);
  ExpectCases({{"ping -_ip6 2000::1", Start + "ping: Network function failed with Device Error\n",
                SHELL_ACCESS_DENIED}});
  RefuseWith(EFI_NOT_READY);
  ExpectCases({{"ping -_ip6 -n 2 2000::1",
                Start + "Echo request sequence 1 did not complete successfully.\n"
                        "Echo request sequence 2 did not complete successfully.\n"
                        "\n2 packets transmitted, 0 received, 100% packet loss, time 0ms\n"}});
}

TEST_F(Ping6Test, APageBreakWaitsForAKey) {
  Run("ping -b -_ip6 -n 30 2000::1");
  ASSERT_FALSE(IsAtPrompt());
  EXPECT_THAT(Answer("{Enter}").Output, HasSubstr("30 packets transmitted, 30 received"));
}

}  // namespace
