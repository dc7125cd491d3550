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

// Every byte of a download passes through here, so the bulk is read in aligned words, whose two halves are
// summed apart so that no carry is lost. Each byte is summed in the lane that its address gives it; for a
// block at an odd address that swaps the sum's two bytes.
UINT16 NetblockChecksum(ByteSpan Block) {
  const auto Address = reinterpret_cast<UINTN>(Block.data());
  const UINTN Lead = std::min(-Address % sizeof(UINT64), Block.size());
  const UINTN WordCount = (Block.size() - Lead) / sizeof(UINT64);

  UINT64 Sum = 0;
  const auto AddBytes = [&Sum](ByteSpan Bytes) {
    for (const UINT8& Byte : Bytes) {
      Sum += UINT64{Byte} << (reinterpret_cast<UINTN>(&Byte) % 2 * 8);
    }
  };
  AddBytes(Block.first(Lead));
  if (WordCount != 0) {
    for (const UINT64 Word : std::span(reinterpret_cast<const UINT64*>(&Block[Lead]), WordCount)) {
      Sum += (Word & UINT32_MAX) + (Word >> 32);
    }
  }
  AddBytes(Block.subspan(Lead + WordCount * sizeof(UINT64)));
  return Address % 2 == 0 ? Fold(Sum) : std::byteswap(Fold(Sum));
}
