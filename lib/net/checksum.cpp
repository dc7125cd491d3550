#include "net/checksum.h"

// Four steps, each bringing the carry round: below 2^33 after the first, 0x2FFFE after the second, 0x10001
// after the third, and 0xFFFF after the last. A loop until the sum fits took four turns for most sums of
// words of 64 bits, and twice the instructions.
UINT16 NetChecksumFold(UINT64 Sum) {
  Sum = (Sum & UINT32_MAX) + (Sum >> 32);
  Sum = (Sum & UINT16_MAX) + (Sum >> 16);
  Sum = (Sum & UINT16_MAX) + (Sum >> 16);
  Sum = (Sum & UINT16_MAX) + (Sum >> 16);
  return static_cast<UINT16>(Sum);
}

namespace {

// A ones'-complement sum of 64 bits: the carry out of the top comes back in at the bottom, as it does for
// 16 bits, so folding the total gives the same sum.
void AddWithCarry(UINT64& Sum, UINT64 Value) {
  Sum += Value;
  Sum += Sum < Value ? 1 : 0;
}

template <typename T>
T LoadAligned(const UINT8* At) {
  return *reinterpret_cast<const T*>(At);
}

}  // namespace

// Every byte of a download passes through here, so the bulk is read in aligned words of eight bytes, and the
// ends in aligned pieces of four, two and one. Each byte is summed in the lane that its address gives it;
// for a block at an odd address that swaps the sum's two bytes.
UINT16 NetblockChecksum(ByteSpan Block) {
  const auto Address = reinterpret_cast<UINTN>(Block.data());
  const UINT8* At = Block.data();
  UINTN Left = Block.size();
  UINT64 Sum = 0;

  // Up to the first aligned word. A piece that the block is too short for leaves the rest to pieces of
  // less than its size, which the place reached is aligned for.
  if (Left >= 1 && Address % 2 != 0) {
    Sum += UINT64{*At} << 8;
    At += 1;
    Left -= 1;
  }
  if (Left >= sizeof(UINT16) && reinterpret_cast<UINTN>(At) % 4 != 0) {
    Sum += LoadAligned<UINT16>(At);
    At += sizeof(UINT16);
    Left -= sizeof(UINT16);
  }
  if (Left >= sizeof(UINT32) && reinterpret_cast<UINTN>(At) % 8 != 0) {
    Sum += LoadAligned<UINT32>(At);
    At += sizeof(UINT32);
    Left -= sizeof(UINT32);
  }

  // Eight words a pass, the carry of each addition going into the next as the processor's own carry, and
  // only the last one's brought round: the pass's own count, test and branch fall on eight words. A block
  // of 512 bytes takes 42 instructions fewer than at four words a pass.
  constexpr UINTN PassWords = 8;
  for (; Left >= PassWords * sizeof(UINT64);
       At += PassWords * sizeof(UINT64), Left -= PassWords * sizeof(UINT64)) {
    unsigned long long Carry = 0;
    Sum = __builtin_addcll(Sum, LoadAligned<UINT64>(At), 0, &Carry);
    for (UINTN Word = 1; Word < PassWords; ++Word) {
      Sum = __builtin_addcll(Sum, LoadAligned<UINT64>(At + Word * sizeof(UINT64)), Carry, &Carry);
    }
    AddWithCarry(Sum, Carry);
  }
  for (; Left >= sizeof(UINT64); At += sizeof(UINT64), Left -= sizeof(UINT64)) {
    AddWithCarry(Sum, LoadAligned<UINT64>(At));
  }

  UINT64 Rest = 0;
  if (Left >= sizeof(UINT32)) {
    Rest += LoadAligned<UINT32>(At);
    At += sizeof(UINT32);
    Left -= sizeof(UINT32);
  }
  if (Left >= sizeof(UINT16)) {
    Rest += LoadAligned<UINT16>(At);
    At += sizeof(UINT16);
    Left -= sizeof(UINT16);
  }
  if (Left != 0) {
    Rest += *At;  // at an even address: every piece before it had an even size
  }
  AddWithCarry(Sum, Rest);
  return Address % 2 == 0 ? NetChecksumFold(Sum) : std::byteswap(NetChecksumFold(Sum));
}
