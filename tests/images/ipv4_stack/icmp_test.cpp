/*
 * Injects ICMP messages into the IPv4 driver and checks its echo replies, what its children
 * receive and how redirects change the next hop. ErrorAbout builds messages with a quoted IP
 * header, for errors and redirects alike. Children differ only in their configuration, which
 * decides what reaches them.
 */
#include "stack_fixture.h"

namespace {

using Setting = EFI_IP4_CONFIG_DATA;
using IcmpTest = StackTest;

// Code 1 makes a redirect count for one host only. Field is the second 4-byte word, where a
// redirect carries its new gateway.
Bytes ErrorAbout(UINT8 Type, const Datagram& Quoted, Ip Field = {}) {
  return Summed(Bytes{Type, 1, 0, 0} + Field.Addr + Quoted.Header());
}

TEST_F(IcmpTest, EchoRequestsAreAnsweredFromTheRequestersSubnet) {
  ASSERT_OK(SetAddress());
  Client& Listener = NewClient(With(Static({10, 0, 3, 1}), &Setting::DefaultProtocol, Icmp));
  // An odd length, so the checksum has to cope with a single last byte.
  const Bytes Request = EchoRequest(Pattern(1001));
  Bytes Reply = Request;
  // The reply differs from the request in its type, 0, and its checksum, which must be zero before
  // it is summed again.
  Reply[0] = Reply[2] = Reply[3] = 0;
  for (const Ip Asked : {Own, Everyone, Ip{224, 0, 0, 1}, Ip{10, 0, 3, 1}}) {
    Inject(Datagram{.Dst = Asked, .Protocol = Icmp, .Ttl = 3, .Data = Request});
    const SentDatagram Answer = TakeOne();
    EXPECT_EQ(Answer.Wire(), (Datagram{Own, Peer, Icmp, 0, 64, Answer.Id, 0, {}, Summed(Reply)}.Wire()));
  }
  EXPECT_TRUE(Listener.Drain().empty());
}

TEST_F(IcmpTest, RepliesThatCannotBeSentCostNoMemory) {
  ASSERT_OK(SetAddress());
  const auto AskFrom = [&](Ip Source) {
    Inject(Datagram{.Src = Source, .Protocol = Icmp, .Data = EchoRequest(Pattern(900))});
  };
  const auto AskFromBoth = [&] {
    AskFrom(Far);
    AskFrom(Peer);
  };
  AskFrom(Peer);
  Link->TransmitStatus = EFI_DEVICE_ERROR;
  // The first failures may leave records kept for the next frames, but no more than the first do.
  AskFromBoth();
  const UINTN Before = PoolBytesInUse();
  for (int Count = 0; Count < 10; ++Count) {
    AskFromBoth();
  }
  EXPECT_LE(PoolBytesInUse(), Before);
}

TEST_F(IcmpTest, OnlySoundMessagesOfKnownTypesReachAChild) {
  Client& Pinger = NewClient(With(Static(), &Setting::DefaultProtocol, Icmp));
  Bytes Arrived;
  for (UINT8 Type = 0; Type < 20; ++Type) {
    Inject(Datagram{.Protocol = Icmp, .Data = ErrorAbout(Type, {})});
    for (const Delivery& Got : Pinger.Drain()) {
      Arrived.push_back(Got.Data[0]);
      EXPECT_EQ(Got.Status, Contains(Bytes{3, 4, 11, 12}, Type) ? EFI_ICMP_ERROR : EFI_SUCCESS);
    }
  }
  // Echo requests (8) and redirects (5) are among those the child does not see.
  EXPECT_EQ(Arrived, (Bytes{0, 3, 4, 11, 12, 13, 15, 16}));

  // An error needs 8 bytes and a quoted header of 20, so 27 are too few. Its checksum is 0 and
  // thus untested, which leaves only the length to refuse it. The last entry has a wrong checksum.
  for (const Bytes& Bad : {Bytes(), Bytes(7), Bytes{3} + Bytes(26), Bytes{0, 0, 0, 1, 0, 0, 0, 0}}) {
    Inject(Datagram{.Protocol = Icmp, .Data = Bad});
  }
  Inject(Datagram{.Protocol = Icmp, .Data = Bytes(8)});
  EXPECT_EQ(Pinger.DrainData(), std::vector<Bytes>{Bytes(8)}) << "a checksum of 0 is not tested";
}

TEST_F(IcmpTest, AnErrorGoesToTheChildrenOfTheQuotedProtocolThatAcceptErrors) {
  const Setting Interested = With(Static(), &Setting::AcceptIcmpErrors);
  // The child for protocol 6 gets nothing, as the quoted datagram has another protocol. The one
  // that accepts any protocol gets the message without asking for errors.
  const std::pair<Client*, UINTN> Expected[] = {
      {&NewClient(Interested), 1},
      {&NewClient(Static()), 0},
      {&NewClient(With(Interested, &Setting::DefaultProtocol, 6)), 0},
      {&NewClient(With(Static(), &Setting::AcceptAnyProtocol)), 1}};
  Inject(Datagram{.Protocol = Icmp, .Data = ErrorAbout(3, {.Src = Own, .Dst = Peer})});
  for (const auto& [Child, Count] : Expected) {
    EXPECT_EQ(Child->Drain().size(), Count);
  }
}

TEST_F(IcmpTest, OnlyThePresentRouterRedirectsAndOnlyWithinTheSubnet) {
  constexpr Ip Better{10, 0, 2, 3};
  Client& Sender = NewClient(Static());
  ASSERT_OK(Sender.AddRoute({}, {}, Peer));
  const auto Redirect = [&](Ip From, Ip QuotedSource, Ip Gateway) {
    Inject(Datagram{
        .Src = From, .Protocol = Icmp, .Data = ErrorAbout(5, {.Src = QuotedSource, .Dst = Far}, Gateway)});
    // Sending after each message also makes the driver remember a next hop for Far, which the
    // following redirect needs.
    return NextHop(Sender, Far);
  };
  EXPECT_EQ(Redirect(Peer, Own, Better), Peer) << "nothing was remembered yet";
  // In turn: a sender that is not the router in use, a new gateway outside the subnet, and a
  // quoted datagram that this station did not send.
  EXPECT_EQ(Redirect({10, 0, 2, 66}, Own, Better), Peer);
  EXPECT_EQ(Redirect(Peer, Own, {10, 0, 3, 3}), Peer);
  EXPECT_EQ(Redirect(Peer, {10, 0, 2, 16}, Better), Peer);
  EXPECT_EQ(Redirect(Peer, Own, Better), Better);
  // Another distant host still goes through the default router.
  EXPECT_EQ(NextHop(Sender, {192, 0, 2, 10}), Peer);
}

}  // namespace
