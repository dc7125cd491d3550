/*
 * Feeds datagrams to the IPv4 driver through the scripted link and checks what each client
 * receives: the filters, the queues, the reassembly of pieces and the behaviour when memory runs
 * out. Inject serves for single datagrams, while Queue and FlowQueued carry runs of thousands
 * without overfilling the device. After Queue a test must call FlowQueued before it reads, since
 * the last frames may still be in the device. Payloads carry a pattern or an index, so a mix-up
 * shows in the data itself. The limits tested are 64 queued datagrams for a client, and 64
 * datagrams, 512 KiB and 120 seconds for reassembly.
 */
#include <random>

#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif

#include "stack_fixture.h"

namespace {

using Setting = EFI_IP4_CONFIG_DATA;
using Payloads = std::vector<Bytes>;

class ReceiveTest : public StackTest {
protected:
  // Start must be a multiple of 8, because the offset is stored in units of eight bytes. Of 61
  // bytes, the piece from 24 to 48 gets offset 3 with More, and the one from 48 to 61 gets offset
  // 6 without it. The other header fields come from Piece.
  static Datagram PieceOf(const Bytes& Whole, UINTN Start, UINTN End, Datagram Piece = {}) {
    Piece.Fragment = static_cast<UINT16>(Start / 8 | (End < Whole.size() ? More : 0));
    Piece.Data = Slice(Whole, Start, End);
    return Piece;
  }

  void InjectPiece(const Bytes& Whole, UINTN Start, UINTN End, Datagram Piece = {}) {
    Inject(PieceOf(Whole, Start, End, Piece));
  }

  // For runs of thousands. The device holds a thousand frames, and the link takes a few dozen at each tick.
  void Queue(const Datagram& Piece) {
    Link->Inject(EtherTypeIp4, Piece.Wire());
    // Half of what the device holds, so no frame is lost before the link takes it.
    if (++mQueued % 500 == 0) {
      FlowQueued();
    }
  }
  void FlowQueued() { PassMilliseconds(100); }

  // The pieces of datagram Id that start before End, of Size bytes each.
  void QueuePieces(const Bytes& Whole, UINT16 Id, UINTN Size = 1480, UINTN End = SIZE_MAX) {
    // End limits where a piece may start, while More depends on the whole size. If End leaves out
    // the last piece, each piece queued therefore says that more will follow.
    for (UINTN Start = 0; Start < std::min(End, Whole.size()); Start += Size) {
      Queue(PieceOf(Whole, Start, std::min(Start + Size, Whole.size()), {.Id = Id}));
    }
  }

private:
  UINTN mQueued = 0;
};

TEST_F(ReceiveTest, DatagramsArriveWithTheirHeaderAndWithoutTheLinksPadding) {
  Client& Receiver = NewClient(Static());
  const Datagram Sent[] = {{.Tos = 8, .Id = 0x1234, .Fragment = DontFragment, .Data = Pattern(1480)},
                           {.Options = {1, 0x83, 7, 8, 1, 2, 3, 4}, .Data = {5}},
                           {}};
  for (const Datagram& Next : Sent) {
    // Short datagrams get 20 bytes of 0xEE behind them, like a padded frame. The driver must go by
    // the length in the header, or those bytes would turn up in the data.
    Inject(Next.Data.size() < 10 ? Next.Wire() + Bytes(20, 0xEE) : Next.Wire());
    const auto Got = Receiver.Drain();
    ASSERT_EQ(Got.size(), 1);
    EXPECT_EQ(Got[0].Status, EFI_SUCCESS);
    EXPECT_EQ(Got[0].Header, Next.Header());
    EXPECT_EQ(Got[0].Data, Next.Data);
  }
}

TEST_F(ReceiveTest, MalformedDatagramsAreDropped) {
  Client& Receiver = NewClient(Static());
  const Bytes Good = Datagram{.Data = Pattern(30)}.Wire();
  // A checksum of 0 is not tested, so only the changed byte can be the reason.
  const auto Changed = [&](UINTN Offset, UINT8 Value) {
    Bytes Wire = Good;
    Wire[10] = Wire[11] = 0;
    Wire[Offset] = Value;
    return Wire;
  };
  const auto Optioned = [](Bytes Options) { return Datagram{.Options = Options}.Wire(); };
  // Good is 50 bytes long: 20 of header and 30 of data. The slices cut it short, 0x65 gives the
  // wrong version, 0x44 a header of 16 bytes and 0x4F one of 60, longer than the datagram. A total
  // length of 19 is less than the header, and a checksum of 1 is wrong. The options have a length
  // or pointer that does not fit their space.
  const Bytes Cases[] = {
      Slice(Good, 0, 1),
      Slice(Good, 0, 19),
      Slice(Good, 0, 49),
      Changed(0, 0x65),
      Changed(0, 0x44),
      Changed(0, 0x4F),
      Changed(3, 19),
      Changed(10, 1),
      Changed(19, 16),  // for another host
      Datagram{.Src = {10, 0, 2, 255}}.Wire(),
      Optioned({0x44, 0, 0, 0}),
      Optioned({0x44, 5, 0, 0}),
      Optioned({1, 1, 1, 0x44}),
      Optioned({1, 1, 7, 2}),
      Optioned({7, 4, 4, 0}),
      Optioned({7, 3, 8, 0}),
      Optioned({0x89, 7, 4, 1, 2, 3, 4, 0}),
  };
  for (const Bytes& Wire : Cases) {
    Inject(Wire);
    EXPECT_TRUE(Receiver.Drain().empty()) << "case " << &Wire - Cases;
  }
  // The same treatment with a harmless value gets through, so the zero checksum was not what
  // dropped the others.
  Inject(Changed(1, 0));
  EXPECT_EQ(Receiver.Drain().size(), 1);
}

TEST_F(ReceiveTest, EachChildGetsWhatItAsksFor) {
  constexpr Ip Group{239, 1, 1, 1};
  constexpr Ip Second{10, 0, 3, 1};
  Client& Member = NewClient(Static());
  ASSERT_OK(Member.Join(Group));
  // Each row lists the positions in Sent that its child must get, in order. The promiscuous child
  // has to stay in the last row, because the end of the test resets it by that position.
  const std::pair<Client*, Bytes> Expected[] = {
      {&Member, {0, 4}},
      {&NewClient(Static()), {0}},
      {&NewClient(With(Static(), &Setting::AcceptAnyProtocol)), {0, 1}},
      {&NewClient(With(Static(), &Setting::AcceptBroadcast)), {0, 2, 3}},
      {&NewClient(With(Static(), &Setting::ReceiveTimeout, UINT32_MAX)), {}},
      {&NewClient(Static(Second)), {5}},
      {&NewClient(With(Static({10, 0, 4, 1}), &Setting::AcceptPromiscuous)), {0, 1, 2, 3, 4, 5, 6}},
  };
  const Datagram Sent[] = {{},
                           {.Protocol = 6},
                           {.Dst = Everyone},
                           {.Dst = {10, 0, 2, 255}},
                           {.Dst = Group},
                           {.Dst = Second},
                           {.Dst = Far}};
  for (UINT8 Index = 0; Datagram Next : Sent) {
    // The payload is the datagram's own position, which the rows are compared with.
    Next.Data = {Index++};
    Inject(Next);
  }
  for (const auto& Row : Expected) {
    Bytes Marks;
    for (const Bytes& Data : Row.first->DrainData()) {
      Marks.push_back(Data.at(0));
    }
    EXPECT_EQ(Marks, Row.second) << "child " << &Row - Expected;
  }

  EXPECT_TRUE(Link->Mode().ReceiveFilterSetting & EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS);
  // The link was promiscuous for this one child, so the mode must end with its reset although the
  // other children go on receiving.
  ASSERT_OK(std::end(Expected)[-1].first->Reset());
  EXPECT_FALSE(Link->Mode().ReceiveFilterSetting & EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS);
}

TEST_F(ReceiveTest, ChildrenThatShareADatagramEachHaveTheirOwnBytes) {
  Client& Raw = NewClient(With(Static(), &Setting::RawData));
  Client& First = NewClient(Static());
  Client& Second = NewClient(Static());
  for (const Datagram& Sent :
       {Datagram{.Data = {1, 2}}, Datagram{.Options = {0x94, 4, 0, 0}, .Data = {3}}, Datagram{}}) {
    Token& Scribbled = First.Listen();
    Inject(Sent);
    ASSERT_EQ(Scribbled.Outcome(), EFI_SUCCESS);
    for (const NetworkFragment& Fragment : FragmentTableOf(*Scribbled.Packet.RxData)) {
      // First overwrites its copy before the other two read theirs. Shared memory would show them
      // 0xEE.
      std::ranges::fill(FragmentBytes(Fragment), 0xEE);
    }
    EXPECT_EQ(Second.DrainData(), Payloads{Sent.Data});
    EXPECT_EQ(Raw.DrainData(), Payloads{Sent.Wire()});
  }
}

#if __has_feature(address_sanitizer)

// Its record is kept for the next datagram, and a client that reads on is caught.
TEST_F(ReceiveTest, RecycledDataCannotBeRead) {
  Client& Receiver = NewClient(Static());
  Token& Got = Receiver.Listen();
  Inject(Datagram{.Data = {1, 2}});
  ASSERT_EQ(Got.Outcome(), EFI_SUCCESS);
  const EFI_IP4_RECEIVE_DATA* Rx = Got.Packet.RxData;
  // Copied out first, because the structure that holds the event may no longer be read once it has
  // been signalled.
  const EFI_EVENT Recycle = Rx->RecycleSignal;
  ASSERT_OK(gBS->SignalEvent(Recycle));
  EXPECT_TRUE(__asan_address_is_poisoned(&Rx->DataLength));
  EXPECT_TRUE(__asan_address_is_poisoned(&Rx->FragmentTable[0]));
  EXPECT_OK(gBS->SignalEvent(Recycle)) << "a second signal changes nothing";
  Inject(Datagram{.Data = {3}});
  EXPECT_EQ(Receiver.DrainData(), Payloads{{3}});
}

#endif

TEST_F(ReceiveTest, QueuedDatagramsExpireInWholeSeconds) {
  // 2.5 seconds count as three. At the check the first datagram is three seconds old and gone,
  // while the second, two seconds old, is still there.
  Client& Brief = NewClient(With(Static(), &Setting::ReceiveTimeout, 2'500'000));
  Client& Lasting = NewClient(Static());
  Inject(Datagram{.Data = {1}});
  PassMilliseconds(1000);
  Inject(Datagram{.Data = {2}});
  PassMilliseconds(2000);
  EXPECT_EQ(Brief.DrainData(), Payloads{{2}});
  EXPECT_EQ(Lasting.DrainData(), (Payloads{{1}, {2}}));
}

// A datagram that waits holds a frame of the managed network's, so a client that falls behind a flood keeps
// only its first datagrams; another client that reads gets them all, and the idle one gets more once it
// reads.
TEST_F(ReceiveTest, AClientThatDoesNotReadKeepsOnlyTheFirstDatagramsOfAFlood) {
  Client& Idle = NewClient(Static());
  Client& Reader = NewClient(Static());
  // Two bytes, as the index goes beyond 255.
  const auto Marked = [](UINTN Index) {
    return Bytes{static_cast<UINT8>(Index >> 8), static_cast<UINT8>(Index)};
  };
  constexpr UINTN Count = 1000;
  // Fewer than the 64 datagrams that a client's queue keeps, so Reader never falls behind.
  constexpr UINTN Batch = 25;
  const UINTN Before = PoolBytesInUse();
  Payloads Read;
  for (UINTN Index = 0; Index < Count; ++Index) {
    Queue({.Data = Marked(Index)});
    if (Index % Batch == Batch - 1) {
      FlowQueued();
      std::ranges::move(Reader.DrainData(), std::back_inserter(Read));
    }
  }
  EXPECT_EQ(Read.size(), Count);
  // Each datagram held keeps a frame with an event: for all of them, some megabytes.
  EXPECT_LT(PoolBytesInUse() - Before, Count * 512);

  const Payloads Kept = Idle.DrainData();
  ASSERT_EQ(Kept.size(), 64);
  EXPECT_EQ(Kept.front(), Marked(0));
  EXPECT_EQ(Kept.back(), Marked(63));
  Inject(Datagram{.Data = Marked(Count)});
  EXPECT_EQ(Idle.DrainData(), Payloads{Marked(Count)});
}

TEST_F(ReceiveTest, PiecesInAnyOrderAndOverlapGiveTheDatagramOnce) {
  Client& Receiver = NewClient(Static());
  const Bytes Whole = Pattern(61);
  // The last piece of each case must be the one that completes the datagram, since the loop
  // expects nothing before it. In the fourth case 0 to 24 and 40 to 61 are held, so of the piece
  // from 16 to 48 only 24 to 40 is new.
  const std::vector<std::pair<UINTN, UINTN>> Cases[] = {
      {{0, 24}, {24, 48}, {48, 61}},
      {{48, 61}, {24, 48}, {0, 24}},
      {{0, 24}, {0, 24}, {8, 16}, {48, 61}, {48, 61}, {24, 48}},  // duplicates
      {{0, 24}, {40, 61}, {16, 48}},                              // cut at both ends
      {{16, 24}, {32, 40}, {8, 48}, {48, 61}, {0, 8}},            // swallows two
      {{0, 16}, {16, 40}, {8, 24}, {40, 61}},                     // its rest lies inside the next
      {{0, 0}, {0, 0}, {0, 8}, {0, 24}, {24, 61}},                // empty first pieces
      {{56, 61}, {0, 56}},
  };
  for (UINT16 Id = 0; const auto& Pieces : Cases) {
    ++Id;
    for (const auto& [Start, End] : Pieces) {
      EXPECT_TRUE(Receiver.Drain().empty());
      InjectPiece(Whole, Start, End, {.Id = Id});
    }
    EXPECT_EQ(Receiver.DrainData(), Payloads{Whole}) << "case " << Id;
  }
}

TEST_F(ReceiveTest, AReassembledDatagramHasItsFirstPiecesHeaderAndProtocol) {
  Client& Receiver = NewClient(With(Static(), &Setting::AcceptAnyProtocol));
  const Bytes Whole = Pattern(16);
  const Datagram First{.Ttl = 9, .Fragment = More, .Options = {7, 3, 4, 0}, .Data = Slice(Whole, 0, 8)};
  Inject(First);
  // The same Id with another protocol belongs to another datagram. It must not complete this one,
  // and its zeros would show in the data if it did.
  InjectPiece(Bytes(16), 8, 16, {.Protocol = 6});
  InjectPiece(Whole, 8, 16);
  const auto Got = Receiver.Drain();
  ASSERT_EQ(Got.size(), 1);
  // The header is the first piece's as it came, with More still set and the length of that piece
  // alone.
  EXPECT_EQ(Got[0].Header, First.Header());
  EXPECT_EQ(Got[0].Data, Whole);
}

TEST_F(ReceiveTest, PiecesThatBreakTheRulesOrComeTooLateCompleteNothing) {
  Client& Receiver = NewClient(Static());
  const Datagram Tail{.Fragment = 1, .Data = Bytes(8)};
  // Tail says that the datagram ends at byte 16, so a good first piece would complete it. The
  // first case forbids fragments yet is one, and the second has 9 bytes where more must follow. In
  // the third a piece lies from 16 to 24, past the end, and even a good first piece does not help
  // afterwards.
  const std::vector<Datagram> Cases[] = {
      {Tail, {.Fragment = More | DontFragment, .Data = Bytes(8)}},
      {Tail, {.Fragment = More, .Data = Bytes(9)}},
      {Tail,
       {.Fragment = More | 2, .Data = Bytes(8)},
       {.Fragment = More, .Data = Bytes(8)}},  // beyond the end
  };
  for (UINT16 Id = 0; const auto& Pieces : Cases) {
    ++Id;
    for (Datagram Piece : Pieces) {
      Piece.Id = Id;
      Inject(Piece);
    }
    EXPECT_TRUE(Receiver.Drain().empty()) << "case " << Id;
  }

  // Pieces are kept for 120 seconds, so the rest still completes the datagram after 118 and comes
  // too late after 121.
  for (const auto [Seconds, Count] : {std::pair{118, 1}, {121, 0}}) {
    InjectPiece(Bytes(16), 0, 8, {.Id = static_cast<UINT16>(Seconds)});
    PassMilliseconds(Seconds * 1000);
    InjectPiece(Bytes(16), 8, 16, {.Id = static_cast<UINT16>(Seconds)});
    EXPECT_EQ(Receiver.Drain().size(), Count);
  }
}

TEST_F(ReceiveTest, TheLongestDatagramIs65535BytesWithItsHeader) {
  Client& Receiver = NewClient(Static());
  // 65515 bytes and a header of 20 make 65535, the most that the 16-bit length can say. One byte
  // more must give nothing.
  for (const UINT16 Size : std::array<UINT16, 2>{65515, 65516}) {
    const Bytes Whole = Pattern(Size);
    for (UINTN Start = 0; Start < Size; Start += 1480) {
      InjectPiece(Whole, Start, std::min<UINTN>(Start + 1480, Size), {.Id = Size});
    }
    EXPECT_EQ(Receiver.DrainData(), Size == 65515 ? Payloads{Whole} : Payloads{});
  }
}

TEST_F(ReceiveTest, HeldPiecesCostTheirBytesAndNotTheirFrames) {
  Client& Receiver = NewClient(Static());
  const auto Arrives = [&](const Bytes& Whole, UINT16 Id) {
    QueuePieces(Whole, Id);
    FlowQueued();
    EXPECT_EQ(Receiver.DrainData(), Payloads{Whole}) << "datagram " << Id;
  };
  // After a burst the managed network keeps a few frames for the next one.
  Arrives(Pattern(40 * 1480), 1);
  // Measured after the burst, so that the frames kept from it are not taken for the cost of the
  // pieces.
  const UINTN Before = PoolBytesInUse();

  // A frame of the managed network's is a buffer of 1.5 KB with an event.
  constexpr UINTN Count = 1000;
  for (UINTN Offset = 0; Offset < Count; ++Offset) {
    // Each piece says that more follow, so this datagram is never complete and its pieces stay
    // held. Their cost must be below 64 bytes each, far less than a frame.
    Queue({.Id = 2, .Fragment = static_cast<UINT16>(More | Offset), .Data = Pattern(8)});
  }
  FlowQueued();
  EXPECT_LT(PoolBytesInUse() - Before, Count * 64);
  // Other datagrams must still get through while those pieces are held.
  Arrives(Pattern(3000), 3);

  PassMilliseconds(120'000);
  EXPECT_LE(PoolBytesInUse(), Before);
  Arrives(Pattern(3000), 4);
}

TEST_F(ReceiveTest, TheOldestDatagramGivesWayWhenTheTableIsFull) {
  Client& Receiver = NewClient(Static());
  const Bytes Short = Pattern(16);
  const Bytes Long = Pattern(65000);
  struct Case {
    const Bytes& Whole;
    UINTN PieceSize;
    UINT16 Begun;  // datagrams of all but their last piece
  };
  // One more than 64 datagrams at once, and than 512 KiB of their pieces.
  for (const auto& [Whole, PieceSize, Begun] : {Case{Short, 8, 65}, Case{Long, 1480, 9}}) {
    // Where the last piece starts. For 16 bytes in pieces of 8 it is 8, and for 65000 in pieces of
    // 1480 it is 63640. Eight long datagrams thus hold 509120 bytes, under 512 KiB, and nine hold
    // 572760.
    const UINTN Last = (Whole.size() - 1) / PieceSize * PieceSize;
    for (UINT16 Id = 1; Id <= Begun; ++Id) {
      QueuePieces(Whole, Id, PieceSize, Last);
    }
    FlowQueued();
    // Datagram 1 was the oldest and has been dropped. It comes last because its piece begins a new
    // entry, which could otherwise push out one still to be tested.
    for (const UINT16 Id : std::array<UINT16, 3>{Begun, 2, 1}) {
      InjectPiece(Whole, Last, Whole.size(), {.Id = Id});
      EXPECT_EQ(Receiver.DrainData().size(), Id == 1 ? 0 : 1) << Begun << " begun, datagram " << Id;
    }
    PassMilliseconds(120'000);  // for the others to age out
  }
}

TEST_F(ReceiveTest, TheLongestDatagramMayComeInTheSmallestPiecesButNoneNeedsMore) {
  Client& Receiver = NewClient(Static());
  const Bytes Whole = Pattern(65515);
  const UINTN Last = Whole.size() / 8 * 8;
  // From the end backwards, starting at 65512 with a piece of three bytes. Start is unsigned and
  // cannot fall below 0, hence the break inside the loop.
  for (UINTN Start = Last;; Start -= 8) {
    Queue(PieceOf(Whole, Start, std::min(Start + 8, Whole.size()), {.Id = 1}));
    if (Start == 0) {
      break;
    }
  }
  FlowQueued();
  EXPECT_EQ(Receiver.DrainData(), Payloads{Whole});

  // Last pieces of one byte at every offset, and then what they lack: twice as many pieces as any datagram.
  Queue(PieceOf(Whole, Last, Whole.size(), {.Id = 2}));
  for (UINTN Start = 8; Start < Last; Start += 8) {
    Queue({.Id = 2, .Fragment = static_cast<UINT16>(Start / 8), .Data = Slice(Whole, Start, Start + 1)});
  }
  FlowQueued();
  for (UINTN Start = 0; Start < Last; Start += 8) {
    Queue(PieceOf(Whole, Start, Start + 8, {.Id = 2}));
  }
  FlowQueued();
  // The pieces name many different ends for the datagram and outnumber what a whole one can need,
  // so it must not be completed.
  EXPECT_TRUE(Receiver.Drain().empty());
}

TEST_F(ReceiveTest, ReceptionGoesOnAfterAnyLackOfMemory) {
  Client& Receiver = NewClient(Static());
  // This child shares each datagram with Receiver, so the failures also reach the work that
  // sharing needs.
  NewClient(With(Static(), &Setting::RawData));
  UINT16 Id = 0;
  ForEachFault(
      Fault::Allocation, [] {},
      [&] {
        // The later part comes first, so it has to be held. Id goes up here, and the second piece
        // uses the same value.
        InjectPiece(Pattern(24), 8, 24, {.Id = ++Id});
        InjectPiece(Pattern(24), 0, 8, {.Id = Id});
      },
      [&] {
        PassMilliseconds(1000);
        Inject(Datagram{.Data = {1}});
        const Payloads Got = Receiver.DrainData();
        // The datagram in pieces may be lost or arrive whole, but never in part. The one sent
        // after memory is back must arrive.
        EXPECT_TRUE(Got == Payloads{{1}} || Got == (Payloads{Pattern(24), {1}}));
      });
}

// A datagram that two children share is copied for the first to take it. One that cannot be copied is
// dropped, not kept at the head of the queue, where with no receive timeout it would refuse every receive.
TEST_F(ReceiveTest, ADatagramThatCannotBeMadeReadyLeavesTheNextToCome) {
  Client& First = NewClient(Static());
  Client& Second = NewClient(Static());
  Ignore(First.Drain());  // its table of tokens has room from now on
  Inject(Datagram{.Data = {1}});
  Inject(Datagram{.Data = {2}});
  Token Waiting;
  // Each allocation fails from the first on, so neither datagram queued for First can be copied,
  // and Receive still accepts the token.
  FailFromNth(Fault::Allocation, 1);
  EXPECT_OK(First.Ip4->Receive(First.Ip4, &Waiting));
  StopFailing();
  EXPECT_EQ(Waiting.Outcome(), std::nullopt);
  Inject(Datagram{.Data = {3}});
  ASSERT_EQ(Waiting.Outcome(), EFI_SUCCESS);
  EXPECT_EQ(Client::DataOf(*Waiting.Packet.RxData), Bytes{3});
  ASSERT_OK(gBS->SignalEvent(Waiting.Packet.RxData->RecycleSignal));
  EXPECT_TRUE(First.Drain().empty());
  // What First lost costs Second nothing.
  EXPECT_EQ(Second.DrainData(), (Payloads{{1}, {2}, {3}}));
}

TEST_F(ReceiveTest, AStormOfHostileFramesHarmsNothing) {
  ASSERT_OK(SetAddress());
  Client& Receiver = NewClient(With(With(Static(), &Setting::AcceptAnyProtocol), &Setting::AcceptBroadcast));
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 Random(7);
  const auto Below = [&](UINT32 Limit) { return static_cast<UINT8>(Random() % Limit); };
  for (int Round = 0; Round < 60; ++Round) {
    for (int Count = 0; Count < 100; ++Count) {
      Datagram Next{.Protocol = std::array{Icmp, Igmp, Udp}[Below(3)],
                    .Id = Below(3),
                    .Fragment = static_cast<UINT16>((Below(2) ? More : 0) | (Below(2) ? Below(6) : 0)),
                    .Options = Bytes(Below(4) == 0 ? 4 * Below(3) : 0),
                    .Data = Bytes(8 * Below(5) + (Below(4) == 0 ? Below(8) : 0))};
      std::ranges::generate(Next.Options, [&] { return Below(9); });
      std::ranges::generate(Next.Data, [&] { return Below(2) ? 0 : Below(20); });
      Bytes Wire = Next.Wire();
      // A zero checksum is not tested, so the random contents get past that check and reach the
      // code behind it.
      Wire[10] = Wire[11] = 0;
      // About one frame in eight has a single bit of its first 20 bytes flipped.
      Wire[Below(20)] ^= Below(8) == 0 ? 1 << Below(8) : 0;
      Link->Inject(EtherTypeIp4, Wire);
    }
    PassMilliseconds(200);
    Receiver.Drain();
  }
  TakeSent();
  // A plain echo request under an Id that the storm did not use. One answer shows that the driver
  // still works, and the TakeSent above has cleared the replies to the storm.
  Inject(Datagram{.Protocol = Icmp, .Id = 9, .Data = EchoRequest({})});
  EXPECT_EQ(TakeSent().size(), 1);
}

}  // namespace
