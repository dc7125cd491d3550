// Moves through a text, and knows at each position the longest earlier copy of what begins there.
//
// Every string that begins in the window is a leaf of a trie, so a search compares each byte once. Nodes have
// 16-bit numbers: 0 is none, those below `WindowSize` are branches, `WindowSize` plus a byte is the root of
// the strings that begin with that byte, and a leaf is the index of its string in the text buffer. Roots are
// only ever parents and leaves only children, so their numbers may overlap.
#pragma once

#include <array>

#include "base/memory.h"
#include "uefi/decompress.h"

namespace shell::debug {

struct Match {
  UINT32 Length;
  UINT32 Distance;  // means nothing for a length below 2
};

// It has about 170 KiB, so it belongs in the pool.
class MatchFinder {
public:
  explicit MatchFinder(ByteSpan Source);

  bool AtEnd() const { return mRemainder == 0; }
  // The bytes of the source from the current one to the end.
  UINTN Left() const { return mUnread.size() + mRemainder; }
  UINT8 CurrentByte() const { return mText[mPos]; }
  Match CurrentMatch() const { return {mMatchLength, static_cast<UINT32>(mPos - mMatchPos)}; }

  // At most to the end.
  void Advance(UINT32 Count);

private:
  using Node = UINT16;

  static constexpr UINT16 Window = compression::WindowSize;
  static constexpr UINT32 LongestMatch = compression::LongestMatch;
  static constexpr UINT32 ByteValues = 256;
  static constexpr Node None = 0;
  static constexpr UINT16 ParentCount = Window + ByteValues;
  static constexpr UINT16 NodeCount = 2 * Window;

  // Marks the position of a branch whose ancestors have not yet been told of it.
  static constexpr UINT16 Unreported = 0x8000;

  // Children hang in doubly linked chains, which a hash of the parent and the child's first byte selects.
  // The head of a chain is a slot of `mNext` beyond the nodes.
  static constexpr UINT16 SlotsPerByte = 16;
  static constexpr Node ChainOf(Node Parent, UINT8 Byte) { return NodeCount + Parent + SlotsPerByte * Byte; }
  static constexpr UINTN SlotCount = NodeCount + ParentCount + SlotsPerByte * (ByteValues - 1);

  static constexpr bool IsBranch(Node Number) { return Number < Window; }

  void ReadSourceTo(UINTN Index);
  UINT16 TextIndexOf(UINT16 Stored) const;

  Node Child(Node Parent, UINT8 Byte);
  void Link(Node First, Node Second);
  void MakeChild(Node Parent, UINT8 Byte, Node Added);
  void TakePlaceOf(Node Old, Node Successor);
  void Split(Node Longer);

  void InsertCurrent();
  Node ChildOrNewLeaf(Node Parent);
  Node ResumeLongMatch();
  void Descend(Node Reached);

  void DeleteOldest();
  void ReportPosition(Node Ancestor, UINT16 Newest);

  ByteSpan mUnread;
  UINT32 mRemainder = 0;  // the bytes of the buffer from the current one on
  UINT16 mPos = Window;
  UINT32 mMatchLength = 0;
  UINT16 mMatchPos = 0;
  Node mFirstFree = 1;

  std::array<UINT8, 2 * Window + LongestMatch> mText{};
  std::array<UINT8, ParentCount> mLevel{};  // how many bytes all strings below a node share
  std::array<UINT8, ParentCount> mChildCount{};
  std::array<UINT16, ParentCount> mPosition{};  // of the newest string that passed through a branch
  std::array<UINT16, NodeCount> mParent{};
  std::array<UINT16, NodeCount> mPrev{};
  // Also links the free branches, and a replaced leaf to its successor.
  std::array<UINT16, SlotCount> mNext{};
};

}  // namespace shell::debug
