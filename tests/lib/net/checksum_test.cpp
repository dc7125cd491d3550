#include "net/checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// RFC 1071's sum, a pair of bytes at a time, the first of each pair the high one; NetblockChecksum gives
// it with its bytes swapped on a little-endian processor.
UINT16 PairwiseSum(ByteSpan Block) {
  UINT32 Sum = 0;
  for (UINTN At = 0; At < Block.size(); ++At) {
    Sum += At % 2 == 0 ? UINT32{Block[At]} << 8 : Block[At];
    Sum = (Sum & 0xFFFF) + (Sum >> 16);
  }
  return std::byteswap(static_cast<UINT16>(Sum));
}

// Long enough for several passes over the aligned words, wherever the block starts and ends.
TEST(ChecksumTest, AgreesWithAPairwiseSumAtEveryAlignmentAndLength) {
  std::vector<UINT8> Bytes(8 + 3 * 64 + 40);
  std::ranges::generate(Bytes, [Next = 7U]() mutable { return static_cast<UINT8>(Next = Next * 77 + 13); });
  for (UINTN Start = 0; Start < 8; ++Start) {
    for (UINTN Length = 0; Start + Length <= Bytes.size(); ++Length) {
      const ByteSpan Block = ByteSpan(Bytes).subspan(Start, Length);
      ASSERT_EQ(NetblockChecksum(Block), PairwiseSum(Block))
          << "from " << Start << ", " << Length << " bytes";
    }
  }
}

// Every word of a pass sums its carry into the next: a block of ones carries out of every addition.
TEST(ChecksumTest, CarriesOutOfEveryWordOfAPass) {
  const std::vector<UINT8> Ones(4 * 64, 0xFF);
  for (UINTN Length = 0; Length <= Ones.size(); Length += 2) {
    EXPECT_EQ(NetblockChecksum(ByteSpan(Ones).first(Length)), Length == 0 ? 0 : 0xFFFF) << Length;
  }
}

}  // namespace
