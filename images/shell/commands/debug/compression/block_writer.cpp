#include "shell/commands/debug/compression/block_writer.h"

#include "base/function_ref.h"

namespace shell::debug {
namespace {

using namespace compression;

constexpr UINTN UsualRoom = 16384;
constexpr UINTN LeastRoom = 4096;
constexpr UINTN GroupSize = 8;
constexpr UINTN BytesPerMatch = 3;

constexpr UINT8 FlagOf(UINTN SymbolIndex) { return 0x80 >> SymbolIndex % GroupSize; }
constexpr UINT16 BitLengthOf(UINT16 Position) { return static_cast<UINT16>(std::bit_width(Position)); }

// A symbol of the code-length alphabet, and the bits that follow it.
using SpellingVisitor = FunctionRef<void(UINT16 Symbol, UINT32 Extra, UINT32 ExtraBits)>;

// A run that no symbol can say begins with single zeros.
void SpellZeros(UINT32 Count, SpellingVisitor Visit) {
  while (Count > 0) {
    const ZeroRun* Whole = FindIf(ZeroRuns, [Count](const ZeroRun& Run) {
      return Count >= Run.Shortest && Count - Run.Shortest < 1U << Run.ExtraBits;
    });
    if (Whole != nullptr) {
      return Visit(Whole->Symbol, Count - Whole->Shortest, Whole->ExtraBits);
    }
    Visit(ZeroRuns[0].Symbol, 0, 0);
    --Count;
  }
}

void SpellLengths(ByteSpan Lengths, SpellingVisitor Visit) {
  UINT32 Zeros = 0;
  for (const UINT8 Length : Lengths) {
    if (Length == 0) {
      ++Zeros;
    } else {
      SpellZeros(std::exchange(Zeros, 0), Visit);
      Visit(Length + CodeLengthBias, 0, 0);
    }
  }
}

}  // namespace

Result<Owned<BlockWriter>> BlockWriter::Create(ByteWriter& Output) {
  for (UINTN Size = UsualRoom; Size >= LeastRoom; Size = Size / 10 * 9) {
    if (Result<Buffer> Room = Buffer::OfSize(Size)) {
      return New<BlockWriter>(Output, std::move(*Room));
    }
  }
  return Failure(EFI_OUT_OF_RESOURCES);
}

void BlockWriter::AddLiteral(UINT8 Byte) { AddSymbol(Byte); }

void BlockWriter::AddMatch(UINT32 Length, UINT32 Distance) {
  const auto Position = static_cast<UINT16>(Distance - 1);
  AddSymbol(static_cast<UINT16>(FirstMatchSymbol + Length - ShortestMatch));
  mRoom[mFlagsAt] |= FlagOf(mSymbolCount - 1);
  StoreUnaligned(&mRoom[mUsed], Position);
  mUsed += sizeof(Position);
  mPositions.Count(BitLengthOf(Position));
}

void BlockWriter::Finish() {
  WriteBlock();
  mBits.FillLastByte();
}

void BlockWriter::AddSymbol(UINT16 Symbol) {
  if (mSymbolCount % GroupSize == 0) {
    if (mUsed + GroupSize * BytesPerMatch >= mRoom.size()) {
      WriteBlock();
    }
    mFlagsAt = mUsed++;
    mRoom[mFlagsAt] = 0;
  }
  mRoom[mUsed++] = static_cast<UINT8>(Symbol);
  ++mSymbolCount;
  mLiteralsAndLengths.Count(Symbol);
}

void BlockWriter::WriteBlock() {
  mLiteralsAndLengths.Build();
  mPositions.Build();
  SpellLengths(mLiteralsAndLengths.Lengths(),
               [this](UINT16 Symbol, UINT32, UINT32) { mCodeLengths.Count(Symbol); });
  mCodeLengths.Build();

  mBits.Put(mSymbolCount, BlockSizeBits);
  WriteCodeLengthCode();
  WriteLiteralCode();
  WriteCodeHead(mPositions, Positions);
  WritePlainLengths(mPositions.Lengths());
  WriteSymbols();
  mUsed = 0;
  mSymbolCount = 0;
}

// The number of lengths that will follow. A code without any names its only symbol instead.
void BlockWriter::WriteCodeHead(const HuffmanCode& Code, Alphabet Symbols) {
  mBits.Put(static_cast<UINT32>(Code.Lengths().size()), Symbols.CountBits);
  if (const std::optional<UINT16> Only = Code.OnlySymbol()) {
    mBits.Put(*Only, Symbols.CountBits);
  }
}

void BlockWriter::WritePlainLengths(ByteSpan Lengths) {
  constexpr UINT32 OnesThenZero = ~1U;
  for (const UINT8 Length : Lengths) {
    if (Length < FirstUnaryLength) {
      mBits.Put(Length, PlainLengthBits);
    } else {
      mBits.Put(OnesThenZero, PlainLengthBits + Length - FirstUnaryLength + 1);
    }
  }
}

void BlockWriter::WriteCodeLengthCode() {
  constexpr UINTN LongestGap = (1 << GapBits) - 1;
  WriteCodeHead(mCodeLengths, CodeLengths);
  const ByteSpan Lengths = mCodeLengths.Lengths();
  if (Lengths.empty()) {
    return;
  }

  // Some symbol stands for a length that is not zero, so the table reaches beyond the gap.
  WritePlainLengths(Lengths.first(LengthsBeforeGap));
  UINT32 Gap = 0;
  while (Gap < LongestGap && Lengths[LengthsBeforeGap + Gap] == 0) {
    ++Gap;
  }
  mBits.Put(Gap, GapBits);
  WritePlainLengths(Lengths.subspan(LengthsBeforeGap + Gap));
}

void BlockWriter::WriteLiteralCode() {
  WriteCodeHead(mLiteralsAndLengths, LiteralsAndLengths);
  SpellLengths(mLiteralsAndLengths.Lengths(), [this](UINT16 Symbol, UINT32 Extra, UINT32 ExtraBits) {
    mCodeLengths.Write(Symbol, mBits);
    mBits.Put(Extra, ExtraBits);
  });
}

void BlockWriter::WriteSymbols() {
  UINTN Next = 0;
  UINT8 Flags = 0;
  for (UINTN Index = 0; Index < mSymbolCount; ++Index) {
    if (Index % GroupSize == 0) {
      Flags = mRoom[Next++];
    }
    const bool IsMatch = (Flags & FlagOf(Index)) != 0;
    mLiteralsAndLengths.Write(mRoom[Next++] + (IsMatch ? FirstMatchSymbol : 0), mBits);
    if (IsMatch) {
      const auto Position = LoadUnaligned<UINT16>(&mRoom[Next]);
      Next += sizeof(Position);
      const UINT16 BitLength = BitLengthOf(Position);
      mPositions.Write(BitLength, mBits);
      mBits.Put(Position, BitLength == 0 ? 0 : BitLength - 1);
    }
  }
}

}  // namespace shell::debug
