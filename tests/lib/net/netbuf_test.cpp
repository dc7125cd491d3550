/*
 * Exercises packets made of scattered blocks: cutting, copying, joining, moving and summing them.
 * The fixture numbers its bytes by position, lays blocks of chosen lengths over them and makes a
 * packet of these with an owner that counts its own destruction. Tests flatten a packet to compare
 * it with the matching range, and read the count to see when outside bytes are let go.
 */
#include "net/netbuf.h"

#include <numeric>

#include "net/checksum.h"
#include "support/machine_test.h"

namespace {

// Stands for whoever lent the outside bytes: its destructor runs when the last packet over them
// lets go, and the count goes up.
class CountedOwner final : public NBUF_VECTOR {
public:
  explicit CountedOwner(int& Releases) : mReleases(Releases) {}
  ~CountedOwner() override { ++mReleases; }

private:
  int& mReleases;
};

class NetbufTest : public MachineTest {
protected:
  NetbufTest() { std::iota(mBytes.begin(), mBytes.end(), 0); }

  // The bytes 0, 1, 2... in blocks of these lengths.
  Result<NBUF> Scattered(std::initializer_list<UINT32> Lengths) {
    std::vector<NBUF_FRAGMENT> Table;
    UINTN Offset = 0;
    for (const UINT32 Length : Lengths) {
      // The exchange yields the old offset and advances it, so the blocks lie end to end: lengths
      // 3, 4, 3 start at 0, 3 and 7.
      Table.push_back({Length, &mBytes[std::exchange(Offset, Offset + Length)]});
    }
    return NetbufFromExt(Table, *TRY(NewCounted<CountedOwner>(mReleases)));
  }

  Bytes Range(UINTN Start, UINTN End) const { return {mBytes.begin() + Start, mBytes.begin() + End}; }

  static Bytes Flat(const NBUF& Packet) {
    Bytes All;
    for (const NBUF_FRAGMENT& Block : Packet.Blocks()) {
      // A packet must not show an empty block, even when it was built from one.
      EXPECT_NE(Block.FragmentLength, 0);
      std::ranges::copy(FragmentBytes(Block), std::back_inserter(All));
    }
    EXPECT_EQ(All.size(), Packet.TotalSize());
    return All;
  }

  std::array<UINT8, 64> mBytes;
  // Belongs to the fixture so that it outlives the packets of a test body, whose owners write to
  // it.
  int mReleases = 0;
};

TEST_F(NetbufTest, EveryRangeIsSeenAlikeByFragmentTrimAndCopy) {
  // Ten bytes with an empty block among them; the ranges below begin and end both inside blocks
  // and on their edges.
  const NBUF Packet = Must(Scattered({3, 0, 1, 4, 2}));
  for (UINT32 Start = 0; Start < 10; ++Start) {
    for (UINT32 End = Start + 1; End <= 10; ++End) {
      const NBUF Fragment = Must(NetbufGetFragment(Packet, Start, End - Start));
      EXPECT_EQ(Flat(Fragment), Range(Start, End));
      EXPECT_EQ(Fragment.Blocks()[0].FragmentBuffer, &mBytes[Start]) << "the bytes are shared";

      NBUF Trimmed = Must(NetbufClone(Packet));
      Trimmed.TrimHead(Start);
      Trimmed.TrimTail(10 - End);
      EXPECT_EQ(Flat(Trimmed), Range(Start, End));

      Bytes Copied(End - Start);
      EXPECT_EQ(NetbufCopy(Packet, Start, Copied), End - Start);
      EXPECT_EQ(Copied, Range(Start, End));
    }
  }
}

TEST_F(NetbufTest, RangesBeyondThePacketAreRefusedOrCut) {
  NBUF Packet = Must(Scattered({3, 4, 3}));
  EXPECT_FALSE(NetbufGetFragment(Packet, 2, 0));
  EXPECT_FALSE(NetbufGetFragment(Packet, 2, 9));
  // Start plus length wraps to 1 in 32 bits, which must not pass for a range inside the packet.
  EXPECT_FALSE(NetbufGetFragment(Packet, UINT32_MAX, 2));
  EXPECT_FALSE(NetbufRead<UINT32>(Packet, 7));
  Bytes Copied(20);
  EXPECT_EQ(NetbufCopy(Packet, 4, Copied), 6);
  EXPECT_EQ(NetbufCopy(Packet, 11, Copied), 0);
  std::array<NBUF_FRAGMENT, 2> ShortTable;
  EXPECT_EQ(NetbufBuildExt(Packet, ShortTable), EFI_BUFFER_TOO_SMALL);

  // This is more than the ten bytes there are: the packet ends up empty, and trimming it again
  // keeps it so.
  Packet.TrimTail(11);
  Packet.TrimHead(1);
  EXPECT_EQ(Flat(Packet), Bytes());
  EXPECT_EQ(Flat(Must(NetbufDuplicate(Packet))), Bytes());
}

TEST_F(NetbufTest, OutsideBytesGoBackWithTheLastPacketOverThem) {
  NBUF Source = Must(Scattered({4, 4}));
  const NBUF Copy = Must(NetbufDuplicate(Source, Bytes{9, 9}));
  EXPECT_FALSE(Source.IsShared());

  Vector<NBUF> Pieces;
  ASSERT_OK(Pieces.Append(Must(NetbufGetFragment(Source, 6, 2))));
  // Bytes 3 and 4 lie in different blocks, so this piece crosses a boundary.
  ASSERT_OK(Pieces.Append(Must(NetbufGetFragment(Source, 3, 2))));
  NBUF Joined = Must(NetbufFromList(std::move(Pieces)));
  EXPECT_TRUE(Source.IsShared());
  // Joined still holds the owner, so the bytes outlive the packet they were first in.
  Source = {};
  EXPECT_EQ(Flat(Joined), (Bytes{6, 7, 3, 4}));
  EXPECT_EQ(mReleases, 0);
  Joined = {};
  EXPECT_EQ(mReleases, 1);
  EXPECT_EQ(Flat(Copy), (Bytes{9, 9, 0, 1, 2, 3, 4, 5, 6, 7}));
}

// A frame, or a block of the pool, is one block; an empty one leaves the packet without any.
TEST_F(NetbufTest, APacketOfOneBlockHasItUnlessItIsEmpty) {
  for (const UINT32 Length : {4U, 0U}) {
    const NBUF Frame(*Must(NewCounted<CountedOwner>(mReleases)), {Length, &mBytes[2]});
    EXPECT_EQ(Flat(Frame), Range(2, 2 + Length));
    EXPECT_EQ(Frame.Blocks().size(), Length != 0 ? 1 : 0);
    const NBUF Own = Must(NetbufAlloc(Length));
    EXPECT_EQ(Own.TotalSize(), Length);
    EXPECT_EQ(Own.Blocks().size(), Length != 0 ? 1 : 0);
  }
  EXPECT_EQ(mReleases, 2) << "each owner goes with its packet";
}

// Inline windows and a table of more alike: the packet moved to has them all, and the one moved from is empty
// and can be filled again without bringing any back.
TEST_F(NetbufTest, AMovedPacketLeavesAnEmptyOneBehind) {
  for (const auto& Lengths : {std::initializer_list<UINT32>{3, 5}, {1, 2, 3, 4}}) {
    NBUF Source = Must(Scattered(Lengths));
    const Bytes Whole = Flat(Source);
    NBUF Moved(std::move(Source));
    EXPECT_EQ(Flat(Moved), Whole);
    EXPECT_EQ(Source.TotalSize(), 0);
    EXPECT_TRUE(Source.Blocks().empty());
    EXPECT_FALSE(Moved.IsShared()) << "the owner is not shared with the emptied packet";

    ASSERT_OK(Source.Append({2, &mBytes[20]}));
    EXPECT_EQ(Flat(Source), Range(20, 22));
    EXPECT_EQ(Flat(Moved), Whole);
    Source = std::move(Moved);
    EXPECT_EQ(Flat(Source), Whole);
  }
  EXPECT_EQ(mReleases, 2);
}

TEST_F(NetbufTest, ChecksumIsTheSameAtEveryAlignmentAndSplit) {
  // Words are read low byte first, and an odd last byte counts as a low one: 0x0201 + 0x0003 =
  // 0x0204.
  EXPECT_EQ(NetblockChecksum(Bytes{1, 2, 3}), 0x0204);
  // The carry goes back in at the bottom: 0x10000 folds to 1.
  EXPECT_EQ(NetChecksumCombine(0xFFFF, 1), 1);

  std::ranges::generate(mBytes,
                        [Next = 251U]() mutable { return static_cast<UINT8>(Next = Next * 77 + 13); });
  const NBUF Packet = Must(Scattered({1, 2, 7, 8, 13, 9}));
  for (UINT32 Start = 0; Start < 8; ++Start) {
    UINT32 Sum = 0;
    // Long enough for a pass over four aligned pairs of words, wherever the block starts.
    for (UINT32 End = Start + 1; End <= mBytes.size(); ++End) {
      // The reference sum grows by one byte at a time: the first byte of the range is a low one,
      // the second a high one, and so on, wherever the range starts in memory.
      Sum += mBytes[End - 1] << ((End - Start) % 2 == 0 ? 8 : 0);
      Sum = (Sum & 0xFFFF) + (Sum >> 16);
      EXPECT_EQ(NetblockChecksum(ByteSpan(mBytes).subspan(Start, End - Start)), Sum);
      if (End <= Packet.TotalSize()) {
        EXPECT_EQ(NetbufChecksum(Must(NetbufGetFragment(Packet, Start, End - Start))), Sum);
      }
    }
  }
}

}  // namespace
