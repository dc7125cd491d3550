#include "services/decompress/prefix_code.h"

namespace services {

using compression::LongestCode;

Result<UINT32> BitReader::Read(UINT32 Count) {
  if (Count > mBytes.size() * 8 - mBitsTaken) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  UINT32 Value = 0;
  for (; Count > 0; --Count, ++mBitsTaken) {
    Value = Value << 1 | (mBytes[mBitsTaken / 8] >> (7 - mBitsTaken % 8) & 1);
  }
  return Value;
}

EFI_STATUS PrefixCode::Assign(ByteSpan Lengths) {
  mCountOfLength = {};
  UINTN Used = 0;
  UINTN Patterns = 0;
  for (UINT32 Length = 1; Length <= LongestCode; ++Length) {
    for (UINTN Symbol = 0; Symbol < Lengths.size(); ++Symbol) {
      if (Lengths[Symbol] == Length) {
        mSymbolsByCode[Used++] = static_cast<UINT16>(Symbol);
        ++mCountOfLength[Length];
        Patterns += 1 << (LongestCode - Length);
      }
    }
  }
  return Patterns == 1 << LongestCode ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

void PrefixCode::AssignOnly(UINT16 Symbol) {
  mCountOfLength = {1};
  mSymbolsByCode[0] = Symbol;
}

// The codes of one length are consecutive numbers, so it is enough to know how far past the first of them
// the bits read so far lie. The code is complete, so some length matches.
Result<UINT16> PrefixCode::Decode(BitReader& Bits) const {
  UINTN Shorter = 0;
  UINTN Rank = 0;
  for (UINTN Length = 0; Rank >= mCountOfLength[Length]; ++Length) {
    Shorter += mCountOfLength[Length];
    Rank = 2 * (Rank - mCountOfLength[Length]) + TRY(Bits.Read(1));
  }
  return mSymbolsByCode[Shorter + Rank];
}

}  // namespace services
