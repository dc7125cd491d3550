/*
 * Puts a scripted IPsec protocol in front of the IPv4 driver and checks what the driver does with
 * its answers. The fixture is itself the protocol instance, so Process gets from the interface
 * pointer back to the test and applies Change, NewOptions and Verdict, which a test sets before it
 * sends or injects. Data handed to the driver stays in the fixture, and each replacement must come
 * back as one signal of the recycle event. TearDown compares the two counts after every test.
 */
#include "uefi/ipsec.h"

#include "stack_fixture.h"

namespace {

// Hands back what Change makes of the header and the data, cut into two blocks after the third byte.
class IpSecTest : public StackTest, protected EFI_IPSEC2_PROTOCOL {
protected:
  IpSecTest() : EFI_IPSEC2_PROTOCOL{Process} {}

  void SetUp() override {
    StackTest::SetUp();
    mRecycle = Must(Event::Calling<&IpSecTest::OnRecycled>(*this, TPL_NOTIFY));
    mInstalled = Must(InstalledProtocol::Install<EFI_IPSEC2_PROTOCOL>(nullptr, *this));
  }

  void TearDown() override {
    // Unloading first makes the driver let go of what it still holds, so the counts must agree on
    // the next line. The event and the protocol may go only after that, as the driver uses both
    // until it is unloaded.
    EXPECT_OK(gBS->UnloadImage(std::exchange(Driver, nullptr)));
    EXPECT_EQ(Recycled, mHandedOut.size());
    mRecycle = {};
    mInstalled = {};
    StackTest::TearDown();
  }

  std::function<std::optional<Bytes>(EFI_IP4_HEADER& Header, const Bytes& Data)> Change;
  Bytes NewOptions;
  EFI_STATUS Verdict = EFI_SUCCESS;
  UINTN Recycled = 0;

private:
  struct Replacement {
    Bytes Data;
    std::array<NetworkFragment, 2> Table;
  };

  static EFI_STATUS Process(EFI_IPSEC2_PROTOCOL* This, EFI_HANDLE Nic, UINT8 Version, void* Header,
                            UINT8* Protocol, void** Options, UINT32* OptionsLength, NetworkFragment** Table,
                            UINT32* Count, EFI_IPSEC_TRAFFIC_DIR, EFI_EVENT* Recycle) {
    auto& Self = *static_cast<IpSecTest*>(This);
    auto& Fixed = *static_cast<EFI_IP4_HEADER*>(Header);
    EXPECT_EQ(std::tuple(Nic, Version, Protocol), std::tuple(Self.Link->Handle(), 4, &Fixed.Protocol));
    Bytes Data;
    for (const NetworkFragment& Fragment : std::span(*Table, *Count)) {
      Data = Data + FragmentBytes(Fragment);
    }
    // Without a replacement the table, the count and the recycle event stay as the driver passed
    // them, so nothing is owed back.
    if (const auto Changed = Self.Change ? Self.Change(Fixed, Data) : std::nullopt) {
      Replacement& Made = Self.mHandedOut.emplace_back(Replacement{*Changed});
      // The replacement needs at least four bytes, as the second block starts at index 3. Five
      // bytes are cut into three and two.
      Made.Table = {{{3, &Made.Data[0]}, {static_cast<UINT32>(Made.Data.size() - 3), &Made.Data[3]}}};
      *Table = Made.Table.data();
      *Count = 2;
      *Recycle = Self.mRecycle.Handle();
    }
    if (!Self.NewOptions.empty()) {
      *Options = Self.NewOptions.data();
      *OptionsLength = static_cast<UINT32>(Self.NewOptions.size());
    }
    return Self.Verdict;
  }

  void OnRecycled() { ++Recycled; }

  Event mRecycle;
  InstalledProtocol mInstalled;
  // A list, because the driver holds pointers into the elements: adding another must not move
  // those handed out before.
  std::list<Replacement> mHandedOut;
};

constexpr UINT8 Esp = 50;

std::optional<Bytes> Protect(EFI_IP4_HEADER& Header, const Bytes& Data) {
  Header.Protocol = Esp;
  return Bytes{9, 9, 9, 9} + Data;
}

TEST_F(IpSecTest, WhileEnabledItTakesRoomAndMayRefuse) {
  Client& Child = NewClient(Static());
  // One byte more than the 1426 that fit while IPsec is enabled, so it takes two fragments. Once
  // it is disabled, 1480 bytes go in one.
  ASSERT_OK(Child.Send(Peer, Pattern(1427)));
  EXPECT_EQ(TakeSent().size(), 2);
  EXPECT_EQ(Child.Mode().MaxPacketSize, 1426);

  Verdict = EFI_ACCESS_DENIED;
  EXPECT_EQ(Child.Send(Peer), EFI_ACCESS_DENIED);
  Inject(Datagram{});
  EXPECT_TRUE(Child.Drain().empty());

  DisabledFlag = true;
  ASSERT_OK(Child.Send(Peer, Pattern(1480)));
  EXPECT_EQ(TakeSent().size(), 1);
}

TEST_F(IpSecTest, ReplacedDataIsSentAndRecycledHoweverTheTokenEnds) {
  Change = Protect;
  Client& Child = NewClient(With(Static(), &EFI_IP4_CONFIG_DATA::TransmitTimeout, 1));
  ASSERT_OK(Child.Send(Peer, {1}));
  // The driver still needs the data until the frame has gone, so nothing may be recycled yet.
  EXPECT_EQ(Recycled, 0);
  const SentDatagram Sent = TakeOne();
  EXPECT_EQ(Sent.Protocol, Esp);
  EXPECT_EQ(Sent.Data, (Bytes{9, 9, 9, 9, 1}));
  EXPECT_EQ(Child.LastSent().Outcome(), EFI_SUCCESS);

  Link->AnswersArp = false;
  ASSERT_OK(Child.Send({10, 0, 2, 3}, Pattern(3000)));
  ASSERT_OK(Child.Cancel(&Child.LastSent()));
  EXPECT_EQ(Child.LastSent().Outcome(), EFI_ABORTED);

  ASSERT_OK(Child.Send({10, 0, 2, 3}));
  PassMilliseconds(1000);
  EXPECT_EQ(Child.LastSent().Outcome(), EFI_ABORTED);

  EXPECT_EQ(Child.Send(Far), EFI_NOT_FOUND);
  EXPECT_EQ(Child.LastSent().Signals, 0);
  // One each for the datagram sent, the one cancelled, the one timed out and the one without a
  // route, whose token was refused and never signalled.
  EXPECT_EQ(Recycled, 4);

  // Only Transmit runs under the failures. There is nothing to check here, since TearDown finds
  // any replacement that was not given back.
  ForEachFault(
      Fault::Allocation, [&] { Child.Prepare(Peer); }, [&] { Ignore(Child.Transmit(Child.LastSent())); },
      [] {});
}

TEST_F(IpSecTest, AnUnprotectedDatagramGetsAHeaderThatFitsIt) {
  Change = [](EFI_IP4_HEADER& Header, const Bytes& Data) {
    Header.Protocol = Udp;
    return Slice(Data, 4, Data.size());
  };
  Client& Child = NewClient(Static());
  Inject(Datagram{.Protocol = Esp, .Options = {0x94, 4, 0, 0}, .Data = Bytes(4) + Pattern(9)});
  const auto Got = Child.Drain();
  ASSERT_EQ(Got.size(), 1);
  EXPECT_EQ(Got[0].Header + Got[0].Data, (Datagram{.Options = {0x94, 4, 0, 0}, .Data = Pattern(9)}.Wire()));
}

TEST_F(IpSecTest, ATunnelledDatagramIsCheckedAndDeliveredWithItsOwnHeader) {
  Change = [](EFI_IP4_HEADER& Header, const Bytes& Data) {
    // A cleared header tells the driver that the data is a whole datagram with a header of its
    // own.
    Header = {};
    return Data;
  };
  Client& Child = NewClient(Static());
  const Datagram Inner{.Src = Far, .Options = {7, 3, 4, 0}, .Data = Pattern(9)};
  // The first has an option of length 9 in four bytes and the second is for another host, so only
  // Inner may arrive. The outer header has eight bytes of options and Inner's four, so a mixed-up
  // header length would show.
  for (const Datagram& Carried : {Datagram{.Options = {7, 9, 4, 0}}, Datagram{.Dst = Far}, Inner}) {
    Inject(Datagram{.Protocol = Esp, .Options = Bytes(8, 1), .Data = Carried.Wire()});
  }
  const auto Got = Child.Drain();
  ASSERT_EQ(Got.size(), 1);
  EXPECT_EQ(Got[0].Header + Got[0].Data, Inner.Wire());
}

TEST_F(IpSecTest, ReplacedOptionsAreCheckedAndGoIntoTheHeader) {
  Client& Child = NewClient(Static());
  NewOptions = {0x94, 4, 0, 0};
  ASSERT_OK(Child.Send(Peer));
  EXPECT_EQ(TakeOne().Options, NewOptions);
  Inject(Datagram{.Data = {1}});
  EXPECT_EQ(Child.Drain().at(0).Header, (Datagram{.Options = NewOptions, .Data = {1}}.Header()));

  // An option length of zero is invalid, so the datagram is refused when sent and dropped when
  // received.
  NewOptions = {0x94, 0, 0, 0};
  EXPECT_EQ(Child.Send(Peer), EFI_INVALID_PARAMETER);
  Inject(Datagram{.Data = {1}});
  EXPECT_TRUE(Child.Drain().empty());
}

}  // namespace
