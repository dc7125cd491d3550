#include "uefi/arp.h"

#include "network_fixture.h"

namespace {

constexpr EFI_IPv4_ADDRESS OwnIp{10, 0, 2, 15};
constexpr EFI_IPv4_ADDRESS PeerIp{10, 0, 2, 2};

class ArpTest : public NetworkServiceTest {
protected:
  ArpTest() {
    const EFI_ARP_CONFIG_DATA Config{EtherTypeIp4, sizeof(OwnIp), &OwnIp};
    EXPECT_OK(Arp->Configure(Arp, &Config));
  }

  EFI_STATUS Ask() { return Arp->Request(Arp, &PeerIp, Resolved, &Answer); }

  EFI_ARP_PROTOCOL* Arp = NewChild<EFI_ARP_SERVICE_BINDING_PROTOCOL, EFI_ARP_PROTOCOL>();
  EFI_EVENT Resolved = NewEvent();
  host::MacAddress Answer{1};
};

TEST_F(ArpTest, AsksOnceAndRemembersUntilTheEntryExpires) {
  EXPECT_EQ(Arp->Request(Arp, &PeerIp, nullptr, &Answer), EFI_NOT_READY);
  EXPECT_EQ(Ask(), EFI_NOT_READY);
  PassMilliseconds(20);
  EXPECT_TRUE(WasSignalled(Resolved));
  EXPECT_EQ(Answer, ScriptedLink::NeighbourAddress(PeerIp));
  EXPECT_OK(Ask());
  EXPECT_EQ(Link.TakeSent(EtherTypeArp).size(), 1U);

  PassMilliseconds(401'000);
  EXPECT_EQ(Ask(), EFI_NOT_READY);
}

TEST_F(ArpTest, SilenceAndCancellationEndWithAZeroAddress) {
  Link.AnswersArp = false;
  EXPECT_EQ(Ask(), EFI_NOT_READY);
  PassMilliseconds(2900);
  EXPECT_FALSE(WasSignalled(Resolved));
  PassMilliseconds(200);
  EXPECT_TRUE(WasSignalled(Resolved));
  EXPECT_EQ(Answer, host::MacAddress{});
  EXPECT_EQ(Link.TakeSent(EtherTypeArp).size(), 3U);

  EXPECT_EQ(Ask(), EFI_NOT_READY);
  EXPECT_OK(Arp->Cancel(Arp, &PeerIp, Resolved));
  EXPECT_TRUE(WasSignalled(Resolved));
  EXPECT_EQ(Arp->Cancel(Arp, &PeerIp, Resolved), EFI_NOT_FOUND);
}

TEST_F(ArpTest, AnswersOnlyWellFormedRequestsForItsOwnAddress) {
  const Bytes Request{0, 1, 8, 0, 6, 4, 0, 1, 2, 0, 0, 0, 0, 9, 10, 0, 2, 2, 0, 0, 0, 0, 0, 0, 10, 0, 2, 15};
  for (const UINTN Spoilt : {1, 3, 4, 5, 7, 8, 27}) {
    Bytes Other = Request;
    ++Other[Spoilt];
    Link.Inject(EtherTypeArp, Other, ScriptedLink::Broadcast);
  }
  Link.Inject(EtherTypeArp, std::span(Request).first(27), ScriptedLink::Broadcast);
  Link.Inject(EtherTypeArp, Request, ScriptedLink::Broadcast);
  PassMilliseconds(20);

  const std::vector<LinkFrame> Sent = Link.TakeSent(EtherTypeArp);
  ASSERT_EQ(Sent.size(), 1U);
  Bytes Reply{0,  1, 8, 0,  6, 4, 0, 2, 0x52, 0x54, 0,  0x12, 0x34, 0x56,
              10, 0, 2, 15, 2, 0, 0, 0, 0,    9,    10, 0,    2,    2};
  Reply.resize(46);
  EXPECT_EQ(Sent[0].Payload, Reply);
  EXPECT_OK(Ask());
  EXPECT_EQ(Answer, Sent[0].Destination);
}

}  // namespace
