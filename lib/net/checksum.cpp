#include "net/checksum.h"

#include <algorithm>

namespace {

UINT16 Fold(UINT64 Sum) {
  while (Sum > UINT16_MAX) {
    Sum = (Sum & UINT16_MAX) + (Sum >> 16);
  }
  return static_cast<UINT16>(Sum);
}

}  // namespace

// Every byte of a download passes through here, so the bulk is read in aligned words, two at a time where
// they are aligned as a pair; the two halves of a pair are summed apart so that no carry is lost. Each byte
// is summed in the lane that its address gives it; for a block at an odd address that swaps the sum's two
// bytes.
UINT16 NetblockChecksum(ByteSpan Block) {
  const auto Address = reinterpret_cast<UINTN>(Block.data());
  const UINTN Lead = std::min(-Address % sizeof(UINT32), Block.size());
  const UINTN WordCount = (Block.size() - Lead) / sizeof(UINT32);

  UINT64 Sum = 0;
  const auto AddBytes = [&Sum](ByteSpan Bytes) {
    for (const UINT8& Byte : Bytes) {
      Sum += UINT64{Byte} << (reinterpret_cast<UINTN>(&Byte) % 2 * 8);
    }
  };
  AddBytes(Block.first(Lead));
  if (WordCount != 0) {
    std::span Words(reinterpret_cast<const UINT32*>(&Block[Lead]), WordCount);
    if (reinterpret_cast<UINTN>(Words.data()) % sizeof(UINT64) != 0) {
      Sum += Words.front();
      Words = Words.subspan(1);
    }
    std::span Pairs(reinterpret_cast<const UINT64*>(Words.data()), Words.size() / 2);
    const auto Halves = [](UINT64 Pair) { return (Pair & UINT32_MAX) + (Pair >> 32); };
    for (const UINT64 Pair : Pairs) {
      Sum += Halves(Pair);
    }
    if (Words.size() % 2 != 0) {
      Sum += Words.back();
    }
  }
  AddBytes(Block.subspan(Lead + WordCount * sizeof(UINT32)));
  return Address % 2 == 0 ? Fold(Sum) : std::byteswap(Fold(Sum));
}
