#include "services/decompress/decoder.h"

#include <algorithm>

namespace services {
namespace {

using namespace compression;

constexpr EFI_STATUS Require(bool Sound) { return Sound ? EFI_SUCCESS : EFI_INVALID_PARAMETER; }

class Decoder {
public:
  Decoder(ByteSpan Blocks, MutableByteSpan Output, DecoderCodes& Codes)
      : mBits(Blocks), mOutput(Output), mCodes(Codes) {}

  bool IsDone() const { return mWritten == mOutput.size(); }

  EFI_STATUS DecodeBlock() {
    const UINT32 Symbols = TRY(mBits.Read(BlockSizeBits));
    TRY(Require(Symbols != 0));
    TRY(ReadCode(CodeLengths, &Decoder::ReadLengthsWithGap, mCodes.CodeLengths));
    TRY(ReadCode(LiteralsAndLengths, &Decoder::ReadCodedLengths, mCodes.LiteralsAndLengths));
    TRY(ReadCode(Positions, &Decoder::ReadPlainLengths, mCodes.Positions));
    for (UINT32 Done = 0; Done < Symbols; ++Done) {
      TRY(DecodeSymbol());
    }
    return EFI_SUCCESS;
  }

private:
  using LengthReader = EFI_STATUS (Decoder::*)(MutableByteSpan Lengths);

  EFI_STATUS ReadCode(Alphabet Symbols, LengthReader ReadLengths, PrefixCode& Code) {
    const UINT32 Count = TRY(mBits.Read(Symbols.CountBits));
    if (Count == 0) {
      const UINT32 Only = TRY(mBits.Read(Symbols.CountBits));
      Code.AssignOnly(static_cast<UINT16>(Only));
      return Require(Only < Symbols.Size);
    }
    TRY(Require(Count <= Symbols.Size));
    std::array<UINT8, LiteralsAndLengths.Size> Lengths{};
    TRY((this->*ReadLengths)(std::span(Lengths).first(Count)));
    return Code.Assign(std::span(Lengths).first(Count));
  }

  EFI_STATUS ReadPlainLengths(MutableByteSpan Lengths) {
    for (UINT8& Length : Lengths) {
      Length = static_cast<UINT8>(TRY(mBits.Read(PlainLengthBits)));
      while (Length >= FirstUnaryLength && TRY(mBits.Read(1)) != 0) {
        TRY(Require(++Length <= LongestCode));
      }
    }
    return EFI_SUCCESS;
  }

  EFI_STATUS ReadLengthsWithGap(MutableByteSpan Lengths) {
    if (Lengths.size() < LengthsBeforeGap) {
      return ReadPlainLengths(Lengths);
    }
    TRY(ReadPlainLengths(Lengths.first(LengthsBeforeGap)));
    const UINTN AfterGap = LengthsBeforeGap + TRY(mBits.Read(GapBits));
    return ReadPlainLengths(Lengths.subspan(std::min<UINTN>(AfterGap, Lengths.size())));
  }

  EFI_STATUS ReadCodedLengths(MutableByteSpan Lengths) {
    UINTN Next = 0;
    while (Next < Lengths.size()) {
      const UINT16 Symbol = TRY(mCodes.CodeLengths.Decode(mBits));
      if (Symbol < std::size(ZeroRuns)) {
        Next += ZeroRuns[Symbol].Shortest + TRY(mBits.Read(ZeroRuns[Symbol].ExtraBits));
      } else {
        Lengths[Next++] = static_cast<UINT8>(Symbol - CodeLengthBias);
      }
    }
    return Require(Next == Lengths.size());
  }

  Result<UINTN> ReadDistance() {
    const UINT32 BitLength = TRY(mCodes.Positions.Decode(mBits));
    return 1 + (BitLength == 0 ? 0 : 1 << (BitLength - 1) | TRY(mBits.Read(BitLength - 1)));
  }

  EFI_STATUS DecodeSymbol() {
    TRY(Require(!IsDone()));
    const UINT16 Symbol = TRY(mCodes.LiteralsAndLengths.Decode(mBits));
    if (Symbol < FirstMatchSymbol) {
      mOutput[mWritten++] = static_cast<UINT8>(Symbol);
      return EFI_SUCCESS;
    }
    const UINTN End = mWritten + (Symbol - FirstMatchSymbol + ShortestMatch);
    const UINTN Distance = TRY(ReadDistance());
    TRY(Require(Distance <= mWritten && End <= mOutput.size()));

    // Byte by byte, because a match may copy what it has itself just written.
    for (; mWritten < End; ++mWritten) {
      mOutput[mWritten] = mOutput[mWritten - Distance];
    }
    return EFI_SUCCESS;
  }

  BitReader mBits;
  MutableByteSpan mOutput;
  UINTN mWritten = 0;
  DecoderCodes& mCodes;
};

}  // namespace

EFI_STATUS DecodeBlocks(ByteSpan Blocks, MutableByteSpan Output, DecoderCodes& Codes) {
  Decoder Stream(Blocks, Output, Codes);
  while (!Stream.IsDone()) {
    TRY(Stream.DecodeBlock());
  }
  return EFI_SUCCESS;
}

}  // namespace services
