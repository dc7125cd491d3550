// Reading bits, and the symbols of a canonical Huffman code. Every failure is EFI_INVALID_PARAMETER.
#pragma once

#include <array>

#include "base/memory.h"
#include "base/result.h"
#include "uefi/decompress.h"

namespace services {

// Takes the most significant bit of each byte first.
class BitReader {
public:
  explicit BitReader(ByteSpan Bytes) : mBytes(Bytes) {}

  Result<UINT32> Read(UINT32 Count);

private:
  ByteSpan mBytes;
  UINTN mBitsTaken = 0;
};

class PrefixCode {
public:
  // One length for each symbol, 0 for those that are not used. Together they must use up every bit pattern.
  EFI_STATUS Assign(ByteSpan Lengths);

  // The code of one symbol, which takes no bits.
  void AssignOnly(UINT16 Symbol);

  Result<UINT16> Decode(BitReader& Bits) const;

private:
  std::array<UINT16, compression::LongestCode + 1> mCountOfLength;
  std::array<UINT16, compression::LiteralsAndLengths.Size> mSymbolsByCode;
};

}  // namespace services
