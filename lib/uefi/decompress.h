// The UEFI compression format, and the protocol that decodes it.
//
// After the header come blocks of bits, the most significant bit of each byte first. A block holds its number
// of symbols, the code lengths of three Huffman codes, and the symbols: literal bytes, and matches that copy
// earlier output.
#pragma once

#include "uefi/types.h"

struct EFI_DECOMPRESS_PROTOCOL {
  static constexpr EFI_GUID Guid = "D8117CFE-94A6-11D4-9A3A-0090273FC14D"_guid;

  EFI_STATUS (*GetInfo)(EFI_DECOMPRESS_PROTOCOL* This, const void* Source, UINT32 SourceSize,
                        UINT32* DestinationSize, UINT32* ScratchSize);
  EFI_STATUS (*Decompress)(EFI_DECOMPRESS_PROTOCOL* This, const void* Source, UINT32 SourceSize,
                           void* Destination, UINT32 DestinationSize, void* Scratch, UINT32 ScratchSize);
};
static_assert(sizeof(EFI_DECOMPRESS_PROTOCOL) == 16);

namespace compression {

struct Header {
  UINT32 CompressedSize;  // of what follows the header
  UINT32 UncompressedSize;
};
static_assert(sizeof(Header) == 8);

inline constexpr UINT32 WindowBits = 13;
inline constexpr UINT32 WindowSize = 1 << WindowBits;
inline constexpr UINT32 ShortestMatch = 3;
inline constexpr UINT32 LongestMatch = 256;
inline constexpr UINT32 BlockSizeBits = 16;
inline constexpr UINT32 LongestCode = 16;

struct Alphabet {
  UINT16 Size;
  UINT8 CountBits;  // the width of the number of code lengths, and of a code's only symbol
};

// The literal bytes, and then the match lengths.
inline constexpr UINT32 FirstMatchSymbol = 256;
inline constexpr Alphabet LiteralsAndLengths{FirstMatchSymbol + LongestMatch - ShortestMatch + 1, 9};

// The bit length of a match's distance less one. The bits below the highest follow the symbol.
inline constexpr Alphabet Positions{WindowBits + 1, 4};

// Spells the code lengths of the first alphabet: a symbol below 3 is a run of zeros, any other is a length
// plus 2.
inline constexpr Alphabet CodeLengths{LongestCode + 3, 5};
inline constexpr UINT32 CodeLengthBias = 2;

// A run is Shortest zeros, and as many more as the bits after its symbol say.
struct ZeroRun {
  UINT8 Symbol;
  UINT8 Shortest;
  UINT8 ExtraBits;
};
inline constexpr ZeroRun ZeroRuns[] = {{0, 1, 0}, {1, 3, 4}, {2, 20, 9}};

// The lengths of the two small alphabets have three bits. All ones go on in unary, up to a zero bit.
inline constexpr UINT32 PlainLengthBits = 3;
inline constexpr UINT32 FirstUnaryLength = 7;

// In `CodeLengths`, the third length is followed by two bits that count the zeros after it.
inline constexpr UINT32 LengthsBeforeGap = 3;
inline constexpr UINT32 GapBits = 2;

}  // namespace compression
