/*
 * Drives the IPv4 driver's group membership over a scripted link: clients join and leave, the test
 * speaks for the querier and for other hosts, and the messages sent are compared with those
 * expected. Hear delivers a message to the driver; Said lets time pass and then takes what was
 * sent. Taking empties the record, so successive Said calls cut the timeline into stretches, and a
 * test that does not care about the first reports still calls Said to clear them.
 */
#include "stack_fixture.h"

namespace {

constexpr Ip Group{239, 1, 1, 1};
constexpr Ip AllSystems{224, 0, 0, 1};
constexpr UINT8 Query = 0x11;
constexpr UINT8 Report1 = 0x12;
constexpr UINT8 Report2 = 0x16;
constexpr UINT8 LeaveGroup = 0x17;

using Messages = std::vector<std::pair<UINT8, Ip>>;

class IgmpTest : public StackTest {
protected:
  static Bytes Message(UINT8 Type, Ip About, UINT8 Tenths = 0) {
    return Summed(Bytes{Type, Tenths, 0, 0} + About.Addr);
  }

  void Hear(const Bytes& Data) {
    Inject(Datagram{.Dst = AllSystems, .Protocol = Igmp, .Data = Data},
           host::MacAddress{1, 0, 0x5E, 0, 0, 1});
  }

  // What the machine says within this many seconds.
  Messages Said(UINT64 Seconds = 0) {
    PassMilliseconds(Seconds * 1000);
    Messages All;
    for (const SentDatagram& Sent : TakeSent()) {
      // These references point into the vector and last only until the next emplace_back, so they
      // are used within this round alone.
      const auto& [Type, About] = All.emplace_back(Sent.Data.at(0), LoadUnaligned<Ip>(&Sent.Data.at(4)));
      const Ip To = Type == LeaveGroup ? Ip{224, 0, 0, 2} : About;
      EXPECT_EQ(Sent.Wire(),
                (Datagram{Own, To, Igmp, 0, 1, Sent.Id, 0, {0x94, 4, 0, 0}, Message(Type, About)}.Wire()));
    }
    return All;
  }

  Client& NewMember() {
    Client& Member = NewClient(Static());
    EXPECT_OK(Member.Join(Group));
    return Member;
  }

  bool Receives(Client& Member, Ip Address) {
    Inject(Datagram{.Dst = Address}, host::MacAddress{1, 0, 0x5E, 1, 1, 1});
    return !Member.Drain().empty();
  }
};

TEST_F(IgmpTest, TheFirstJoinIsReportedTwiceAndTheLastLeaveOnce) {
  Client& First = NewMember();
  Client& Second = NewMember();
  EXPECT_EQ(First.Join(Group), EFI_ALREADY_STARTED);
  EXPECT_EQ(First.Join(Peer), EFI_INVALID_PARAMETER);
  // The second client's join adds no report: one falls in the first nine seconds and its repeat in
  // the tenth.
  EXPECT_EQ(Said(9), (Messages{{Report2, Group}}));
  EXPECT_EQ(Said(1), (Messages{{Report2, Group}}));

  EXPECT_OK(First.Leave(Group));
  EXPECT_EQ(First.Leave(Group), EFI_NOT_FOUND);
  EXPECT_EQ(Said(20), Messages());
  EXPECT_OK(Second.Reset());
  EXPECT_EQ(Said(), (Messages{{LeaveGroup, Group}}));
}

TEST_F(IgmpTest, QueriesAreAnsweredAfterTheirDelay) {
  NewMember();
  Said(10);
  Hear(Message(Query, {}, 25));
  // A later query with a longer limit must not put off the answer already due within 2.5 seconds.
  Hear(Message(Query, {}, 200));
  EXPECT_EQ(Said(1), Messages());
  EXPECT_EQ(Said(1), (Messages{{Report2, Group}, {Report2, AllSystems}}));

  Hear(Message(Query, Group, 5));
  EXPECT_EQ(Said(1), (Messages{{Report2, Group}}));

  Hear(Message(Query, AllSystems, 5));
  Hear({Query, 5, 0, 0, 0, 0, 0, 0});
  Hear(Summed({Query, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Said(30), Messages());
}

TEST_F(IgmpTest, AVersion1QuerierIsObeyedFor400Seconds) {
  Client& Member = NewMember();
  Said(10);
  Hear(Message(Query, Group));
  EXPECT_EQ(Said(9), Messages());
  EXPECT_EQ(Said(1), (Messages{{Report1, Group}}));
  EXPECT_OK(Member.Leave(Group));
  // The query was heard 10 seconds ago, so this ends at 398 seconds. The join below is then
  // reported once as version 1, and its repeat, past 400, as version 2.
  EXPECT_EQ(Said(388), Messages());

  EXPECT_OK(Member.Join(Group));
  EXPECT_EQ(Said(10), (Messages{{Report1, Group}, {Report2, Group}}));
}

TEST_F(IgmpTest, AnotherMembersReportSilencesThisHost) {
  Client& Member = NewMember();
  Said();
  Hear(Message(Report2, Group));
  // Passing time without Said keeps the record, so the check below would show a late second report
  // as well as a leave.
  PassMilliseconds(20'000);
  EXPECT_OK(Member.Leave(Group));
  EXPECT_EQ(Said(), Messages());
}

TEST_F(IgmpTest, TheLinksFilterStaysOpenWhileAnyGroupNeedsIt) {
  constexpr Ip Twin{238, 129, 1, 1};
  Client& Member = NewMember();
  ASSERT_OK(Member.Join(Twin));
  ASSERT_OK(Member.Leave(Group));
  EXPECT_FALSE(Receives(Member, Group));
  EXPECT_TRUE(Receives(Member, Twin));
}

TEST_F(IgmpTest, AJoinOrLeaveThatFailsChangesNothing) {
  Client& Member = NewMember();
  Link->FilterStatus = EFI_DEVICE_ERROR;
  EXPECT_EQ(Member.Join({239, 2, 2, 2}), EFI_DEVICE_ERROR);
  EXPECT_EQ(Member.Leave(Group), EFI_DEVICE_ERROR);
  EXPECT_EQ(NetDestroyServiceChild(Link->Handle(), gImageHandle, EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID,
                                   Member.Child.Handle()),
            EFI_DEVICE_ERROR);
  EXPECT_TRUE(HasProtocol<EFI_IP4_PROTOCOL>(Member.Child.Handle()));
  EXPECT_EQ(Member.Mode().GroupCount, 1);
  EXPECT_TRUE(Receives(Member, Group));
  // The driver cannot be unloaded while the link refuses to give up the group, and it goes on
  // working, as the leave below shows.
  EXPECT_EQ(gBS->UnloadImage(Driver), EFI_DEVICE_ERROR);

  Link->FilterStatus = EFI_SUCCESS;
  Said();
  EXPECT_OK(Member.Leave(Group));
  EXPECT_EQ(Said(), (Messages{{LeaveGroup, Group}}));
}

}  // namespace
