// The reassembly table alone, with bounds small enough to meet, so that what it holds can be read.
#include "ipv4_stack/reassembly.h"

#include "ipv4_stack/packet_record.h"
#include "support/machine_test.h"

namespace {

constexpr Ip4ReassemblyBounds Small{.Entries = 3, .HeldBytes = 400, .PiecesPerEntry = 6};

// Byte N of every datagram is N, whichever piece brings it.
Ip4Datagram PieceOf(UINT16 Id, UINT32 Start, UINT32 End, bool IsLast = false) {
  Ip4Datagram Piece{
      .Head = {.Id = Id,
               .Fragment = static_cast<UINT16>(Start / Ip4FragmentUnit | (IsLast ? 0 : Ip4MoreFragments)),
               .Protocol = 17,
               .Src = 0x0A000002,
               .Dst = 0x0A00000F}};
  if (End > Start) {
    Piece.Packet = Must(NetbufAlloc(End - Start));
    MutableByteSpan Bytes = FragmentBytes(Piece.Packet.Blocks()[0]);
    for (UINT32 At = Start; At < End; ++At) {
      Bytes[At - Start] = static_cast<UINT8>(At);
    }
  }
  return Piece;
}

Bytes DataOf(const NBUF& Packet) {
  Bytes Data(Packet.TotalSize());
  NetbufCopy(Packet, 0, Data);
  return Data;
}

Bytes Counting(UINTN Length) {
  Bytes Data(Length);
  for (UINTN At = 0; At < Length; ++At) {
    Data[At] = static_cast<UINT8>(At);
  }
  return Data;
}

class ReassemblyTest : public MachineTest {
protected:
  // The records of whole datagrams that the driver keeps for the next belong to this machine.
  ~ReassemblyTest() override { gPacketRecords.Clear(); }

  // The whole datagram if the piece completes one. A piece that the table keeps or drops gives nothing.
  std::optional<Bytes> Add(UINT16 Id, UINT32 Start, UINT32 End, bool IsLast = false) {
    return Add(PieceOf(Id, Start, End, IsLast));
  }
  std::optional<Bytes> Add(Ip4Datagram Piece) {
    Result<Ip4Datagram> Whole = Ip4ReassembleFragment(Table, std::move(Piece));
    ExpectAccounted();
    if (!Whole) {
      return std::nullopt;
    }
    return DataOf(Whole->Packet);
  }

  void ExpectNothingHeld() {
    Ip4EmptyReassemblyTable(Table);
    EXPECT_EQ(Table.HeldBytes, 0);
    EXPECT_EQ(Table.EntryCount, 0);
    gPacketRecords.Clear();
    ExpectNoLeaks();
  }

  // The table's sums are those of the entries that it holds.
  void ExpectAccounted(const char* File = __builtin_FILE(), int Line = __builtin_LINE()) {
    UINTN Count = 0;
    UINTN Cost = 0;
    for (const IP4_REASSEMBLY_ENTRY& Entry : Table.ByAge) {
      ++Count;
      Cost += Entry.Cost();
    }
    const testing::ScopedTrace Trace(File, Line, "accounting");
    EXPECT_EQ(Table.EntryCount, Count);
    EXPECT_EQ(Table.HeldBytes, Cost);
  }

  bool Holds(UINT16 Id) { return std::ranges::count(HeldIds(), Id) != 0; }

  std::vector<UINT16> HeldIds() {
    std::vector<UINT16> Ids;
    for (const IP4_REASSEMBLY_ENTRY& Entry : Table.ByAge) {
      Ids.push_back(Entry.Head.Id);
    }
    return Ids;
  }

  Ip4ReassemblyTable Table{Small};
};

TEST_F(ReassemblyTest, EveryWayOutOfTheTableGivesBackWhatTheEntryHeld) {
  struct Case {
    const char* Name;
    std::function<void()> End;
  };
  const Case Cases[] = {
      {"completion", [&] { EXPECT_EQ(Add(1, 0, 16), Counting(40)); }},
      {"ageing",
       [&] {
         for (int Tick = 0; Tick < 120; ++Tick) {
           EXPECT_EQ(HeldIds(), std::vector<UINT16>{1}) << "tick " << Tick;
           Ip4AgeReassemblyTable(Table);
         }
       }},
      {"a full table",
       [&] {
         for (const UINT16 Id : std::array<UINT16, 3>{2, 3, 4}) {
           EXPECT_EQ(Add(Id, 0, 8), std::nullopt);
         }
       }},
      {"a table of too many bytes", [&] { EXPECT_EQ(Add(2, 0, 304), std::nullopt); }},
      {"emptying", [&] { Ip4EmptyReassemblyTable(Table); }},
  };
  for (const auto& [Name, End] : Cases) {
    SCOPED_TRACE(Name);
    Ip4EmptyReassemblyTable(Table);
    ASSERT_EQ(Add(1, 16, 40, true), std::nullopt);
    ASSERT_EQ(Table.HeldBytes, 24 + sizeof(Ip4Piece));
    End();
    EXPECT_FALSE(Holds(1));
    ExpectAccounted();
  }
  ExpectNothingHeld();
}

TEST_F(ReassemblyTest, PiecesThatReplaceOrTrimOthersCountOnlyWhatIsHeld) {
  EXPECT_EQ(Add(1, 8, 16), std::nullopt);
  EXPECT_EQ(Add(1, 24, 32), std::nullopt);
  EXPECT_EQ(Add(1, 0, 40), std::nullopt);  // takes the place of both
  EXPECT_EQ(Table.HeldBytes, 40 + sizeof(Ip4Piece));
  EXPECT_EQ(Add(1, 32, 56), std::nullopt);  // its first 8 bytes are held already
  EXPECT_EQ(Add(1, 8, 16), std::nullopt);   // adds nothing
  EXPECT_EQ(Table.HeldBytes, 56 + 2 * sizeof(Ip4Piece));
  EXPECT_EQ(Add(1, 0, 60, true), Counting(60));
  EXPECT_EQ(Table.HeldBytes, 0);
}

TEST_F(ReassemblyTest, AFailedAllocationLeavesTheTableAsItWas) {
  std::optional<Bytes> Whole;
  std::vector<Ip4Datagram> Pieces;
  ForEachFault(
      Fault::Allocation,
      [&] {
        Whole.reset();
        Pieces.clear();
        Pieces.push_back(PieceOf(1, 16, 24));
        Pieces.push_back(PieceOf(2, 0, 8));
        Pieces.push_back(PieceOf(1, 8, 32, true));
        Pieces.push_back(PieceOf(1, 0, 16));
      },
      [&] {
        for (Ip4Datagram& Piece : Pieces) {
          Whole = Add(std::move(Piece));
        }
      },
      [&] {
        ExpectAccounted();
        // Whatever was kept, the rest of the datagram still completes it.
        if (!Whole && Holds(1)) {
          Whole = Add(1, 0, 32, true);
        }
        if (Whole) {
          EXPECT_EQ(Whole, Counting(32));
        }
        Whole.reset();
        Pieces.clear();
        ExpectNothingHeld();
      });
}

TEST_F(ReassemblyTest, TheBoundsDropAndCountPiecesAndTheOldestEntries) {
  for (UINT32 Start = 0; Start < Small.PiecesPerEntry * 8; Start += 8) {
    EXPECT_EQ(Add(1, Start, Start + 8), std::nullopt);
  }
  EXPECT_EQ(Add(1, 48, 50, true), std::nullopt);
  EXPECT_EQ(Table.DroppedPieces, 1);
  EXPECT_EQ(Table.DroppedEntries, 0);

  EXPECT_EQ(Add(2, 8, 16), std::nullopt);
  EXPECT_EQ(Add(3, 8, 16), std::nullopt);
  EXPECT_EQ(Add(4, 8, 16), std::nullopt);  // one entry too many
  EXPECT_EQ(HeldIds(), (std::vector<UINT16>{2, 3, 4}));
  EXPECT_EQ(Table.DroppedEntries, 1);

  EXPECT_EQ(Add(5, 0, 296), std::nullopt);  // too many bytes with the others
  EXPECT_EQ(HeldIds(), (std::vector<UINT16>{4, 5}));
  EXPECT_EQ(Table.DroppedEntries, 3);
  EXPECT_EQ(Table.DroppedPieces, 1);
}

// The entry whose piece needs the room is the oldest, and must not be the one that gives way.
TEST_F(ReassemblyTest, TheEntryBeingFilledIsNeverTheOneDropped) {
  EXPECT_EQ(Add(1, 0, 160), std::nullopt);
  EXPECT_EQ(Add(2, 0, 160), std::nullopt);
  EXPECT_EQ(HeldIds(), (std::vector<UINT16>{1, 2}));
  EXPECT_EQ(Add(1, 160, 200, true), Counting(200));
  EXPECT_EQ(HeldIds(), std::vector<UINT16>{});
  EXPECT_EQ(Table.DroppedEntries, 1);

  // And where nothing else can give way, the entry takes the room beyond the bound.
  const Bytes Long = Counting(600);
  for (UINT32 Start = 0; Start < 480; Start += 96) {
    EXPECT_EQ(Add(3, Start, Start + 96), std::nullopt);
  }
  EXPECT_EQ(Add(3, 480, 600, true), Long);
  EXPECT_EQ(Table.DroppedEntries, 1);
  ExpectNothingHeld();
}

// Every order of the same pieces gives the same datagram once, and costs what it holds on the way.
TEST_F(ReassemblyTest, PiecesInEveryOrderGiveTheSameDatagram) {
  std::array<UINT32, 5> Order{0, 1, 2, 3, 4};
  const std::array<std::pair<UINT32, UINT32>, 5> Pieces{{{0, 16}, {8, 24}, {24, 32}, {16, 40}, {40, 45}}};
  UINT16 Id = 0;
  do {
    ++Id;
    std::vector<Bytes> Wholes;
    for (const UINT32 Index : Order) {
      if (std::optional<Bytes> Whole = Add(Id, Pieces[Index].first, Pieces[Index].second, Index == 4)) {
        Wholes.push_back(*Whole);
        ++Id;  // what follows would begin another
      }
    }
    EXPECT_EQ(Wholes, std::vector<Bytes>{Counting(45)}) << "order " << Id;
    Ip4EmptyReassemblyTable(Table);
  } while (std::ranges::next_permutation(Order).found);
}

// However they come, the pieces of a datagram lie no deeper in their tree than a balanced tree allows, so
// that a piece costs the logarithm of those held wherever it lands.
TEST_F(ReassemblyTest, ThePiecesStayInABalancedTree) {
  Ip4ReassemblyTable Large;
  constexpr UINT32 Count = 4096;
  const auto Deepest = [&] {
    const Ip4PieceList& Pieces = Large.ByAge.First()->Fragments;
    UINTN Depth = 0;
    for (const Ip4Piece* Piece = Pieces.First(); Piece != nullptr; Piece = Ip4PieceList::After(*Piece)) {
      UINTN Below = 1;
      for (const Ip4Piece* Up = Piece->Parent; Up != nullptr; Up = Up->Parent) {
        ++Below;
      }
      Depth = std::max(Depth, Below);
    }
    return Depth;
  };
  const std::function<UINT32(UINT32)> Orders[] = {
      [](UINT32 Index) { return Index; },
      [](UINT32 Index) { return Count - 1 - Index; },
      [](UINT32 Index) { return Index < Count / 2 ? 2 * Index : 2 * (Index - Count / 2) + 1; },
      [](UINT32 Index) { return (Index * 2731) % Count; },
  };
  for (UINT16 Id = 1; const auto& Order : Orders) {
    for (UINT32 Index = 0; Index < Count; ++Index) {
      const UINT32 Start = Order(Index) * 8;
      ASSERT_TRUE(Ip4ReassembleFragment(Large, PieceOf(Id, Start, Start + 8)).error() == EFI_NOT_READY);
    }
    EXPECT_EQ(Large.ByAge.First()->Fragments.size(), Count);
    // 1.44 times the binary logarithm of the count, at most.
    EXPECT_LE(Deepest(), 17) << "order " << Id;
    // Pieces of twice the size, each in place of two, take them out again.
    for (UINT32 Index = 0; Index < Count / 2; ++Index) {
      const UINT32 Start = Order(Index) / 2 * 16;
      Ignore(Ip4ReassembleFragment(Large, PieceOf(Id, Start, Start + 16)));
    }
    EXPECT_LE(Deepest(), 17) << "order " << Id << ", pieces replaced";
    Ip4EmptyReassemblyTable(Large);
    ++Id;
  }
}

}  // namespace
