#include "shell/commands/debug/compression/huffman_code.h"

namespace shell::debug {

using compression::LongestCode;

void HuffmanCode::Build() {
  mLengths.fill(0);
  mHeap[1] = 0;
  mHeapSize = 0;
  for (UINT16 Symbol = 0; Symbol < SymbolCount; ++Symbol) {
    if (mWeights[Symbol] != 0) {
      mHeap[++mHeapSize] = Symbol;
    }
  }
  mOnlySymbol = mHeapSize < 2 ? std::optional(mHeap[1]) : std::nullopt;
  if (!mOnlySymbol) {
    CountByLength Counts = CountLeaves(BuildTree());
    RestoreBalance(Counts);
    AssignCodes(Counts);
  }
  mWeights.fill(0);
}

ByteSpan HuffmanCode::Lengths() const {
  ByteSpan Used = mLengths;
  while (!Used.empty() && Used.back() == 0) {
    Used = Used.first(Used.size() - 1);
  }
  return Used;
}

// How ties fall shows in the output: the left child is preferred, and a node stays above its equal.
void HuffmanCode::SiftDown(UINTN Place) {
  for (UINTN Below = 2 * Place; Below <= mHeapSize; Place = Below, Below *= 2) {
    if (Below < mHeapSize && mWeights[mHeap[Below]] > mWeights[mHeap[Below + 1]]) {
      ++Below;
    }
    if (mWeights[mHeap[Place]] <= mWeights[mHeap[Below]]) {
      return;
    }
    std::swap(mHeap[Place], mHeap[Below]);
  }
}

// Joins the two lightest nodes until one is left, and gives that.
UINT16 HuffmanCode::BuildTree() {
  for (UINTN Place = mHeapSize / 2; Place >= 1; --Place) {
    SiftDown(Place);
  }
  mUsedSymbols = 0;
  const auto MoveLightest = [this](UINT16 Pair, UINT16 Replacement) {
    const UINT16 Lightest = std::exchange(mHeap[1], Replacement);
    if (Lightest < SymbolCount) {
      mRarestFirst[mUsedSymbols++] = Lightest;
    }
    mParents[Lightest] = Pair;
    mWeights[Pair] += mWeights[Lightest];
    SiftDown(1);
  };
  for (UINT16 Pair = SymbolCount; mHeapSize > 1; ++Pair) {
    MoveLightest(Pair, mHeap[mHeapSize--]);
    MoveLightest(Pair, Pair);
  }
  return mHeap[1];
}

// A leaf that lies too deep counts as one of the longest length.
HuffmanCode::CountByLength HuffmanCode::CountLeaves(UINT16 Root) {
  const auto DepthOf = [this](UINT16 Node) {
    return std::min<UINT8>(mDepths[mParents[Node]] + 1, LongestCode);
  };
  mDepths[Root] = 0;
  for (UINT16 Pair = Root - 1; Pair >= SymbolCount; --Pair) {
    mDepths[Pair] = DepthOf(Pair);
  }
  CountByLength Counts{};
  for (const UINT16 Symbol : std::span(mRarestFirst).first(mUsedSymbols)) {
    ++Counts[DepthOf(Symbol)];
  }
  return Counts;
}

// The leaves that were lifted claim more bit patterns than there are. Each round frees one pattern, by making
// one of the longest codes the sibling of the longest shorter one.
void HuffmanCode::RestoreBalance(CountByLength& Counts) {
  UINT32 Patterns = 0;
  for (UINT32 Length = 1; Length <= LongestCode; ++Length) {
    Patterns += UINT32{Counts[Length]} << (LongestCode - Length);
  }
  for (; Patterns > 1 << LongestCode; --Patterns) {
    UINT32 Length = LongestCode - 1;
    while (Counts[Length] == 0) {
      --Length;
    }
    --Counts[LongestCode];
    --Counts[Length];
    Counts[Length + 1] += 2;
  }
}

void HuffmanCode::AssignCodes(const CountByLength& Counts) {
  auto Rarest = mRarestFirst.begin();
  for (UINT8 Length = LongestCode; Length >= 1; --Length) {
    for (UINT16 Given = 0; Given < Counts[Length]; ++Given) {
      mLengths[*Rarest++] = Length;
    }
  }
  CountByLength NextCode{};
  for (UINT32 Length = 1; Length < LongestCode; ++Length) {
    NextCode[Length + 1] = (NextCode[Length] + Counts[Length]) * 2;
  }
  for (UINT16 Symbol = 0; Symbol < SymbolCount; ++Symbol) {
    mCodes[Symbol] = NextCode[mLengths[Symbol]]++;
  }
}

}  // namespace shell::debug
