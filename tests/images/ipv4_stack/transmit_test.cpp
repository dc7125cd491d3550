#include "stack_fixture.h"
#include "uefi/managed_network.h"

namespace {

using TransmitTest = StackTest;

TEST_F(TransmitTest, HeaderComesFromTheChildOrFromTheOverride) {
  Client& Sender = NewClient(With(Static(), &EFI_IP4_CONFIG_DATA::TypeOfService, 0x10));
  ASSERT_OK(Sender.Send(Peer, Pattern(300)));
  const SentDatagram Plain = TakeOne();
  EXPECT_EQ(Plain.Wire(), (Datagram{Own, Peer, Udp, 0x10, 64, Plain.Id, 0, {}, Pattern(300)}.Wire()));
  EXPECT_EQ(Plain.NextHop, ScriptedLink::NeighbourAddress(Peer));
  EXPECT_EQ(Sender.LastSent().Outcome(), EFI_SUCCESS);

  const EFI_IP4_OVERRIDE_DATA Override{{10, 0, 2, 99}, {10, 0, 2, 3}, 6, 0x20, 5, true};
  TxToken& Request = Sender.Prepare(Far, {7});
  Request.Tx.OverrideData = &Override;
  Request.SetOptions({0x44, 5, 1, 2, 3});
  ASSERT_OK(Sender.Transmit(Request));
  const SentDatagram Overridden = TakeOne();
  const UINT16 NextId = Plain.Id + 1;
  EXPECT_EQ(Overridden.Wire(),
            (Datagram{{10, 0, 2, 99}, Far, 6, 0x20, 5, NextId, DontFragment, {0x44, 5, 1, 2, 3, 0, 0, 0}, {7}}
                 .Wire()));
  EXPECT_EQ(Overridden.NextHop, ScriptedLink::NeighbourAddress({10, 0, 2, 3}));
}

TEST_F(TransmitTest, BroadcastAndMulticastNeedNeitherRouteNorArp) {
  Client& Sender = NewClient(Static());
  const std::pair<Ip, host::MacAddress> Cases[] = {{Everyone, ScriptedLink::Broadcast},
                                                   {{10, 0, 2, 255}, ScriptedLink::Broadcast},
                                                   {{239, 129, 1, 2}, {0x01, 0x00, 0x5E, 1, 1, 2}}};
  for (const auto& [Destination, Mac] : Cases) {
    ASSERT_OK(Sender.Send(Destination));
    EXPECT_EQ(TakeOne().NextHop, Mac);
  }
  EXPECT_TRUE(Link->TakeSent(EtherTypeArp).empty());

  Client& Nameless = NewClient(Static({}, {}));
  EXPECT_EQ(Nameless.Send(Peer), EFI_NO_MAPPING);
  EXPECT_OK(Nameless.Send(Everyone));
  EXPECT_EQ(TakeOne().Src, Ip{});
}

TEST_F(TransmitTest, ALongDatagramLeavesLastPieceFirst) {
  Client& Sender = NewClient(Static());
  const Bytes Data = Pattern(4000);
  ASSERT_OK(Sender.Send(Peer, Data));
  const auto Pieces = TakeSent();
  ASSERT_EQ(Pieces.size(), 3);
  const UINT16 Fields[] = {370, More | 185, More};
  for (UINTN Index = 0; Index < 3; ++Index) {
    const UINTN Start = 1480 * (2 - Index);
    EXPECT_EQ(Pieces[Index].Fragment, Fields[Index]);
    EXPECT_EQ(Pieces[Index].Id, Pieces[0].Id);
    EXPECT_EQ(Pieces[Index].Data, Slice(Data, Start, std::min<UINTN>(Start + 1480, 4000)));
  }
  EXPECT_EQ(Sender.LastSent().Signals, 1);

  for (const auto [Size, Count] : {std::pair{1480, 1}, {1481, 2}, {2960, 2}, {65515, 45}}) {
    ASSERT_OK(Sender.Send(Peer, Pattern(Size)));
    EXPECT_EQ(TakeSent().size(), Count) << Size;
  }
}

TEST_F(TransmitTest, OnlyCopiedOptionsGoIntoLaterPieces) {
  const Bytes RecordRoute{7, 7, 4, 0, 0, 0, 0};
  const Bytes SourceRoute{0x83, 7, 4, 10, 0, 2, 3};
  Client& Sender = NewClient(Static());
  TxToken& Request = Sender.Prepare(Peer, Pattern(2000));
  Request.SetOptions(RecordRoute + SourceRoute);
  ASSERT_OK(Sender.Transmit(Request));
  const auto Pieces = TakeSent();
  ASSERT_EQ(Pieces.size(), 2);
  EXPECT_EQ(Pieces[0].Options, SourceRoute + Bytes{0});
  EXPECT_EQ(Pieces[1].Options, (RecordRoute + SourceRoute + Bytes{0, 0}));
  EXPECT_EQ(Pieces[1].Data.size(), 1464);
}

TEST_F(TransmitTest, BadTokensAreRefusedAndNeverSignalled) {
  using Spoil = std::function<void(TxToken&)>;
  EFI_IP4_OVERRIDE_DATA Override;
  const auto Overriding = [&](Ip Source, Ip Gateway, bool Whole = false) -> Spoil {
    return
        [=, &Override](TxToken& T) { T.Tx.OverrideData = &(Override = {Source, Gateway, Udp, 0, 1, Whole}); };
  };
  const auto Optioned = [](Bytes Options) -> Spoil { return [=](TxToken& T) { T.SetOptions(Options); }; };
  const struct {
    UINTN Size;
    Spoil Change;
    EFI_STATUS Status = EFI_INVALID_PARAMETER;
  } Cases[] = {
      {8, [](TxToken& T) { T.Event = nullptr; }},
      {8, [](TxToken& T) { T.Packet.TxData = nullptr; }},
      {8, [](TxToken& T) { T.Tx.FragmentCount = 0; }},
      {8, [](TxToken& T) { T.Tx.TotalDataLength = 9; }},
      {8, [](TxToken& T) { T.Tx.FragmentTable[0].FragmentBuffer = nullptr; }},
      {8, [](TxToken& T) { T.Tx.OptionsLength = 4; }},
      {8, [](TxToken& T) { T.Tx.TotalDataLength = 65536; }, EFI_BAD_BUFFER_SIZE},
      {65516, [](TxToken&) {}, EFI_BAD_BUFFER_SIZE},
      {65515, Optioned({1}), EFI_BAD_BUFFER_SIZE},
      {8, Optioned(Bytes(41, 1))},
      {8, Optioned({1, 0x44})},
      {8, Optioned({7, 2})},
      {8, Optioned({0x83, 7, 8, 1, 1, 1, 1})},
      {8, Overriding({224, 0, 0, 1}, {})},
      {8, Overriding({10, 0, 2, 255}, {})},
      {8, Overriding(Own, Far)},
      {8, Overriding(Own, {10, 0, 2, 255})},
      {1481, Overriding(Own, {}, true), EFI_BAD_BUFFER_SIZE},
      {8, [](TxToken& T) { T.Tx.DestinationAddress = Far; }, EFI_NOT_FOUND},
  };
  Client& Sender = NewClient(Static());
  for (const auto& Case : Cases) {
    TxToken& Request = Sender.Prepare(Peer, Pattern(Case.Size));
    Case.Change(Request);
    EXPECT_EQ(Sender.Transmit(Request), Case.Status) << "case " << &Case - Cases;
    EXPECT_EQ(Request.Signals, 0);
  }
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(TransmitTest, ARawChildWritesItsOwnHeader) {
  Client& Sender = NewClient(With(Static(), &EFI_IP4_CONFIG_DATA::RawData));
  const Datagram Raw{{1, 2, 3, 4}, Peer, 99, 3, 9, 0xBEEF, DontFragment, {0x94, 4, 0, 0}, Pattern(200)};
  ASSERT_OK(Sender.Send({}, Raw.Wire()));
  EXPECT_EQ(TakeOne().Wire(), Raw.Wire());
  EXPECT_EQ(Sender.LastSent().Tx.FragmentTable[0].FragmentLength, 61);

  const std::pair<UINTN, UINT8> Spoilt[] = {{0, 0x44}, {0, 0x4F}, {6, 0}, {21, 0}, {21, 5}};
  for (const auto& [Offset, Value] : Spoilt) {
    Bytes Wire = Slice(Raw.Wire(), 0, 40);
    Wire[Offset] = Value;
    EXPECT_EQ(Sender.Send({}, Wire), EFI_INVALID_PARAMETER) << Offset << " = " << +Value;
  }
  EXPECT_EQ(Sender.Send({}, {0x45}), EFI_INVALID_PARAMETER);
}

TEST_F(TransmitTest, DatagramsWaitInOrderForOneArpRequest) {
  Client& Sender = NewClient(Static());
  for (const UINT8 Mark : Bytes{1, 2, 3}) {
    ASSERT_OK(Sender.Send(Peer, {Mark}));
  }
  EXPECT_EQ(Sender.Transmit(Sender.LastSent()), EFI_ACCESS_DENIED);
  EXPECT_OK(Sender.Cancel(&Sender.LastSent()));
  EXPECT_EQ(Sender.LastSent().Outcome(), EFI_ABORTED);
  EXPECT_EQ(Sender.Cancel(&Sender.LastSent()), EFI_NOT_FOUND);

  const auto Sent = TakeSent();
  ASSERT_EQ(Sent.size(), 2);
  EXPECT_EQ(Sent[0].Data + Sent[1].Data, (Bytes{1, 2}));
  EXPECT_EQ(Link->TakeSent(EtherTypeArp).size(), 1);
}

TEST_F(TransmitTest, AnUnansweredNextHopOrATimeoutEndsTheToken) {
  Link->AnswersArp = false;
  Client& Patient = NewClient(Static());
  Client& Hasty = NewClient(With(Static(), &EFI_IP4_CONFIG_DATA::TransmitTimeout, 1));
  Client& Longest = NewClient(With(Static(), &EFI_IP4_CONFIG_DATA::TransmitTimeout, UINT32_MAX));
  for (Client* Sender : {&Patient, &Hasty, &Longest}) {
    ASSERT_OK(Sender->Send(Peer, Pattern(3000)));
  }
  PassMilliseconds(1100);
  EXPECT_EQ(Hasty.LastSent().Outcome(), EFI_ABORTED);
  EXPECT_EQ(Patient.LastSent().Outcome(), std::nullopt);
  PassMilliseconds(30'000);
  EXPECT_EQ(Patient.LastSent().Outcome(), EFI_NO_MAPPING);
  EXPECT_EQ(Longest.LastSent().Outcome(), EFI_NO_MAPPING);
}

TEST_F(TransmitTest, APieceThatTheLinkRefusesFailsTheDatagram) {
  Client& Sender = NewClient(Static());
  Link->OnSent = [&](const LinkFrame&) { Link->TransmitStatus = EFI_DEVICE_ERROR; };
  ASSERT_OK(Sender.Send(Peer, Pattern(3000)));
  Flow();
  EXPECT_EQ(Sender.LastSent().Outcome(), EFI_DEVICE_ERROR) << "it was waiting for ARP";

  Link->TransmitStatus = EFI_SUCCESS;
  EXPECT_EQ(Sender.Send(Peer, Pattern(3000)), EFI_DEVICE_ERROR);
  EXPECT_EQ(Sender.LastSent().Signals, 0);
  EXPECT_OK(Sender.Cancel());
}

TEST_F(TransmitTest, WithoutMemoryATokenIsEitherRefusedOrSignalledOnce) {
  Client& Sender = NewClient(Static());
  UINT8 Host = 20;
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachFault(
      Fault::Allocation, [&] { Sender.Prepare({10, 0, 2, ++Host}, Pattern(3000)); },
      [&] {
        Status = Sender.Transmit(Sender.LastSent());
        Flow();
      },
      [&] {
        PassMilliseconds(5000);
        EXPECT_EQ(Sender.LastSent().Signals, IsError(Status) ? 0 : 1);
        EXPECT_EQ(TakeSent().size() == 3, Sender.LastSent().Outcome() == EFI_SUCCESS);
      });
}

// A managed network that keeps every frame until the test, or a cancellation, ends it.
class SlowLinkTest : public StackTest {
protected:
  using LinkToken = EFI_MANAGED_NETWORK_COMPLETION_TOKEN;

  void SetUp() override {
    StackTest::SetUp();
    auto* Mnp = Must(
        ProtocolOn<EFI_MANAGED_NETWORK_PROTOCOL>(Must(HandlesWith<EFI_MANAGED_NETWORK_PROTOCOL>()).back()));
    static decltype(Mnp->Cancel) RealCancel;
    RealCancel = Mnp->Cancel;
    Mnp->Transmit = [](auto*, LinkToken* Frame) {
      Held.push_back(Frame);
      return EFI_SUCCESS;
    };
    Mnp->Cancel = [](auto* This, LinkToken* Frame) {
      return End(Frame, EFI_ABORTED) ? EFI_SUCCESS : RealCancel(This, Frame);
    };
  }

  static bool End(LinkToken* Frame, EFI_STATUS Status) {
    if (std::erase(Held, Frame) == 0) {
      return false;
    }
    Frame->Status = Status;
    EXPECT_OK(gBS->SignalEvent(Frame->Event));
    return true;
  }

  static inline std::vector<LinkToken*> Held;
};

TEST_F(SlowLinkTest, ATokenEndsOnlyWhenTheLinkHasGivenEveryPieceBack) {
  Client& Sender = NewClient(With(Static(), &EFI_IP4_CONFIG_DATA::TransmitTimeout, 1'500'000));
  ASSERT_OK(Sender.Send(Everyone, Pattern(2000)));
  ASSERT_EQ(Held.size(), 2);
  End(Held.back(), EFI_SUCCESS);
  Ignore(Sender.Ip4->Poll(Sender.Ip4));
  EXPECT_EQ(Sender.LastSent().Outcome(), std::nullopt);
  End(Held.back(), EFI_DEVICE_ERROR);
  Ignore(Sender.Ip4->Poll(Sender.Ip4));
  EXPECT_EQ(Sender.LastSent().Outcome(), EFI_DEVICE_ERROR);

  const Code Endings[] = {[&] { PassMilliseconds(2100); }, [&] { EXPECT_OK(Sender.Cancel()); },
                          [&] { EXPECT_OK(gBS->UnloadImage(std::exchange(Driver, nullptr))); }};
  for (const Code& Ending : Endings) {
    ASSERT_OK(Sender.Send(Everyone, Pattern(2000)));
    Ending();
    EXPECT_EQ(Sender.LastSent().Outcome(), EFI_ABORTED);
    EXPECT_TRUE(Held.empty());
  }
}

}  // namespace
