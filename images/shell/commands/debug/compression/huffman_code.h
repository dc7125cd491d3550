// A canonical Huffman code of at most 16 bits: count the symbols, build it, write the symbols.
#pragma once

#include <array>
#include <optional>

#include "shell/commands/debug/compression/bit_writer.h"
#include "uefi/decompress.h"

namespace shell::debug {

// It has about 9 KiB, so it belongs in the pool.
class HuffmanCode {
public:
  void Count(UINT16 Symbol) { ++mWeights[Symbol]; }

  // Makes the code for what was counted, and starts the counts afresh.
  void Build();

  // With fewer than two symbols there is no code: this is the one (or 0), and it is written as no bits.
  std::optional<UINT16> OnlySymbol() const { return mOnlySymbol; }

  // By symbol, up to the last that is used.
  ByteSpan Lengths() const;

  void Write(UINT16 Symbol, BitWriter& Bits) const { Bits.Put(mCodes[Symbol], mLengths[Symbol]); }

private:
  // The nodes of the tree are the symbols and, after them, the pairs in the order of their making.
  static constexpr UINT16 SymbolCount = compression::LiteralsAndLengths.Size;
  static constexpr UINTN NodeCount = 2 * SymbolCount - 1;

  using CountByLength = std::array<UINT16, compression::LongestCode + 1>;

  void SiftDown(UINTN Place);
  UINT16 BuildTree();
  CountByLength CountLeaves(UINT16 Root);
  static void RestoreBalance(CountByLength& Counts);
  void AssignCodes(const CountByLength& Counts);

  std::array<UINT16, NodeCount> mWeights{};
  std::array<UINT16, NodeCount> mParents{};
  std::array<UINT8, NodeCount> mDepths{};
  std::array<UINT16, SymbolCount + 1> mHeap{};  // from place 1 on, the lightest node first
  UINTN mHeapSize = 0;
  std::array<UINT16, SymbolCount> mRarestFirst{};
  UINTN mUsedSymbols = 0;

  std::optional<UINT16> mOnlySymbol;
  std::array<UINT8, SymbolCount> mLengths{};
  std::array<UINT16, SymbolCount> mCodes{};
};

}  // namespace shell::debug
