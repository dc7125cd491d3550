// Collects literals and matches, and writes them as blocks, each with the codes that suit it.
#pragma once

#include "shell/commands/debug/compression/huffman_code.h"

namespace shell::debug {

class BlockWriter {
public:
  // When memory is short, the blocks are smaller.
  static Result<Owned<BlockWriter>> Create(ByteWriter& Output);
  BlockWriter(ByteWriter& Output, Buffer Room) : mBits(Output), mRoom(std::move(Room)) {}

  void AddLiteral(UINT8 Byte);
  void AddMatch(UINT32 Length, UINT32 Distance);

  // Writes the last block, even if it is empty.
  void Finish();

private:
  void AddSymbol(UINT16 Symbol);

  void WriteBlock();
  void WriteCodeHead(const HuffmanCode& Code, compression::Alphabet Symbols);
  void WritePlainLengths(ByteSpan Lengths);
  void WriteCodeLengthCode();
  void WriteLiteralCode();
  void WriteSymbols();

  BitWriter mBits;

  // The symbols of the block, in groups of eight. A group begins with a byte of flags, the highest bit first,
  // that mark its matches. Then each symbol has its low byte, and a match two more for its position.
  Buffer mRoom;
  UINTN mUsed = 0;
  UINTN mFlagsAt = 0;
  UINT16 mSymbolCount = 0;

  HuffmanCode mLiteralsAndLengths;
  HuffmanCode mPositions;
  HuffmanCode mCodeLengths;
};

}  // namespace shell::debug
