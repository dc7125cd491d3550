// The Internet checksum of RFC 1071. These give the sum, not its complement. It does not depend on the
// byte order, so a sum is stored into a header, or compared with one, as it is.
#pragma once

#include "base/memory.h"

// The sum over data that holds its own correct checksum.
inline constexpr UINT16 NetChecksumIntact = 0xFFFF;

UINT16 NetblockChecksum(ByteSpan Block);

// A sum of words taken in a wider number, brought into 16 bits: each carry out of the top comes back in at
// the bottom.
UINT16 NetChecksumFold(UINT64 Sum);

constexpr UINT16 NetChecksumCombine(UINT16 Checksum1, UINT16 Checksum2) {
  const UINT32 Sum = UINT32{Checksum1} + Checksum2;
  return static_cast<UINT16>(Sum + (Sum >> 16));
}

// What goes into a checksum field that was 0 while Sum was taken.
constexpr UINT16 NetChecksumField(UINT16 Sum) { return static_cast<UINT16>(~Sum); }
