#include "shell/commands/debug/compression/match_finder.h"

#include <algorithm>

namespace shell::debug {

MatchFinder::MatchFinder(ByteSpan Source) : mUnread(Source) {
  std::ranges::fill(std::span(mLevel).subspan(Window), 1);
  for (Node Free = 1; Free < Window - 1; ++Free) {
    mNext[Free] = Free + 1;
  }
  ReadSourceTo(Window);
  InsertCurrent();
  mMatchLength = std::min(mMatchLength, mRemainder);
}

void MatchFinder::Advance(UINT32 Count) {
  for (; Count > 0; --Count) {
    --mRemainder;
    if (++mPos == 2 * Window) {
      ReadSourceTo(CopyBytes(mText, std::span(mText).subspan(Window)));
      mPos = Window;
    }
    DeleteOldest();
    InsertCurrent();
  }
  mMatchLength = std::min(mMatchLength, mRemainder);
}

void MatchFinder::ReadSourceTo(UINTN Index) {
  const UINTN Count = CopyBytes(std::span(mText).subspan(Index), mUnread);
  mUnread = mUnread.subspan(Count);
  mRemainder += Count;
}

// The trie is not renumbered when the text slides, so an index that is not behind us is a window older.
UINT16 MatchFinder::TextIndexOf(UINT16 Stored) const {
  const UINT16 Index = Stored & ~Unreported;
  return Index >= mPos ? Index - Window : Index;
}

MatchFinder::Node MatchFinder::Child(Node Parent, UINT8 Byte) {
  mParent[None] = Parent;  // stops the walk at the end of the chain
  Node Candidate = mNext[ChainOf(Parent, Byte)];
  while (mParent[Candidate] != Parent) {
    Candidate = mNext[Candidate];
  }
  return Candidate;
}

void MatchFinder::Link(Node First, Node Second) {
  mNext[First] = Second;
  mPrev[Second] = First;
}

void MatchFinder::MakeChild(Node Parent, UINT8 Byte, Node Added) {
  const Node Head = ChainOf(Parent, Byte);
  Link(Added, mNext[Head]);
  Link(Head, Added);
  mParent[Added] = Parent;
  ++mChildCount[Parent];
}

void MatchFinder::TakePlaceOf(Node Old, Node Successor) {
  Link(mPrev[Old], Successor);
  Link(Successor, mNext[Old]);
  mParent[Successor] = mParent[Old];
  mParent[Old] = None;
}

// Makes a branch where the current string parts from those of a node.
void MatchFinder::Split(Node Longer) {
  const Node Branch = mFirstFree;
  mFirstFree = mNext[Branch];
  TakePlaceOf(Longer, Branch);
  mChildCount[Branch] = 0;
  mLevel[Branch] = static_cast<UINT8>(mMatchLength);
  mPosition[Branch] = mPos;
  MakeChild(Branch, mText[mMatchPos + mMatchLength], Longer);
  MakeChild(Branch, mText[mPos + mMatchLength], mPos);
}

void MatchFinder::InsertCurrent() {
  if (mMatchLength > compression::ShortestMatch) {
    Descend(ResumeLongMatch());
  } else {
    mMatchLength = 1;
    Descend(ChildOrNewLeaf(Window + CurrentByte()));
  }
}

// The child that matches one byte more. If there is none, the current string becomes a leaf here.
MatchFinder::Node MatchFinder::ChildOrNewLeaf(Node Parent) {
  const UINT8 Byte = mText[mPos + mMatchLength];
  const Node Found = Child(Parent, Byte);
  if (Found == None) {
    MakeChild(Parent, Byte, mPos);
  } else {
    ++mMatchLength;
  }
  return Found;
}

// The last match, less its first byte, is a match here too. Climbing from its leaf is quicker than coming
// down from the root.
MatchFinder::Node MatchFinder::ResumeLongMatch() {
  --mMatchLength;
  Node Reached = (mMatchPos + 1) | Window;
  while (mParent[Reached] == None) {
    Reached = mNext[Reached];
  }
  while (mLevel[mParent[Reached]] >= mMatchLength) {
    Reached = mParent[Reached];
  }

  Node Ancestor = mParent[Reached];
  for (; (mPosition[Ancestor] & Unreported) != 0; Ancestor = mParent[Ancestor]) {
    mPosition[Ancestor] = mPos;
  }
  if (IsBranch(Ancestor)) {
    mPosition[Ancestor] = mPos | Unreported;
  }
  return Reached;
}

void MatchFinder::Descend(Node Reached) {
  for (; Reached != None; Reached = ChildOrNewLeaf(Reached)) {
    const UINT32 Shared = IsBranch(Reached) ? mLevel[Reached] : LongestMatch;
    mMatchPos = TextIndexOf(IsBranch(Reached) ? mPosition[Reached] : Reached);
    for (; mMatchLength < Shared; ++mMatchLength) {
      if (mText[mPos + mMatchLength] != mText[mMatchPos + mMatchLength]) {
        return Split(Reached);
      }
    }
    if (mMatchLength >= LongestMatch) {
      // Of two equal strings only the newer is kept.
      TakePlaceOf(Reached, mPos);
      mNext[Reached] = mPos;
      return;
    }
    mPosition[Reached] = mPos;
  }
}

// The string that leaves the window has the number that the current one needs.
void MatchFinder::DeleteOldest() {
  const Node Branch = mParent[mPos];
  if (Branch == None) {
    return;
  }
  Link(mPrev[mPos], mNext[mPos]);
  mParent[mPos] = None;
  if (!IsBranch(Branch) || --mChildCount[Branch] > 1) {
    return;
  }

  // A branch with one child is none.
  const UINT16 Newest = TextIndexOf(mPosition[Branch]);
  ReportPosition(mParent[Branch], Newest);
  const Node Heir = Child(Branch, mText[Newest + mLevel[Branch]]);
  Link(mPrev[Heir], mNext[Heir]);
  TakePlaceOf(Branch, Heir);
  mNext[Branch] = mFirstFree;
  mFirstFree = Branch;
}

// Positions travel upwards lazily, like the carry of a binary counter: past the marked branches, up to the
// first unmarked one. That is enough to keep every branch's position inside the window.
void MatchFinder::ReportPosition(Node Ancestor, UINT16 Newest) {
  for (; (mPosition[Ancestor] & Unreported) != 0; Ancestor = mParent[Ancestor]) {
    Newest = std::max(Newest, TextIndexOf(mPosition[Ancestor]));
    mPosition[Ancestor] = Newest | Window;
  }
  if (IsBranch(Ancestor)) {
    mPosition[Ancestor] = std::max(Newest, TextIndexOf(mPosition[Ancestor])) | Window | Unreported;
  }
}

}  // namespace shell::debug
