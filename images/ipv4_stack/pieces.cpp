#include "ipv4_stack/pieces.h"

#include "base/pool.h"

namespace {

constexpr UINTN Earlier = 0;
constexpr UINTN Later = 1;

UINT32 HeightOf(const Ip4Piece* Piece) { return Piece == nullptr ? 0 : Piece->Height; }

void Measure(Ip4Piece& Piece) {
  Piece.Height = 1 + std::max(HeightOf(Piece.Children[Earlier]), HeightOf(Piece.Children[Later]));
}

template <typename Piece>
Piece* Outermost(Piece* From, UINTN Side) {
  while (From != nullptr && From->Children[Side] != nullptr) {
    From = From->Children[Side];
  }
  return From;
}

}  // namespace

Ip4PieceList::Ip4PieceList(Ip4PieceList&& Other)
    : mRoot(std::exchange(Other.mRoot, nullptr)), mSize(std::exchange(Other.mSize, 0)) {}

// Leaves first, from the bottom up, so that no recursion is needed.
Ip4PieceList::~Ip4PieceList() {
  Ip4Piece* At = mRoot;
  while (At != nullptr) {
    if (Ip4Piece* Child = At->Children[At->Children[Earlier] == nullptr]; Child != nullptr) {
      At = Child;
      continue;
    }
    Ip4Piece* Parent = At->Parent;
    if (Parent != nullptr) {
      Parent->Children[Parent->Children[Later] == At] = nullptr;
    }
    FreePool(At);
    At = Parent;
  }
}

const Ip4Piece* Ip4PieceList::First() const { return Outermost<const Ip4Piece>(mRoot, Earlier); }

const Ip4Piece* Ip4PieceList::Last() const { return Outermost<const Ip4Piece>(mRoot, Later); }

const Ip4Piece* Ip4PieceList::After(const Ip4Piece& Piece) {
  if (Piece.Children[Later] != nullptr) {
    return Outermost<const Ip4Piece>(Piece.Children[Later], Earlier);
  }
  const Ip4Piece* At = &Piece;
  while (At->Parent != nullptr && At->Parent->Children[Later] == At) {
    At = At->Parent;
  }
  return At->Parent;
}

const Ip4Piece* Ip4PieceList::LastFrom(UINT32 Start) const {
  const Ip4Piece* Found = nullptr;
  for (const Ip4Piece* At = mRoot; At != nullptr;) {
    if (At->Start <= Start) {
      Found = At;
      At = At->Children[Later];
    } else {
      At = At->Children[Earlier];
    }
  }
  return Found;
}

Result<const Ip4Piece*> Ip4PieceList::Put(const Ip4Piece* Replaced, UINTN Count, UINT32 Start,
                                          const NBUF& Packet) {
  const UINT32 Length = Packet.TotalSize();
  void* Memory = AllocatePool(sizeof(Ip4Piece) + Length);
  if (Memory == nullptr) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  auto* Piece = new (Memory) Ip4Piece{.Start = Start, .Length = Length};
  NetbufCopy(Packet, 0, {Piece->Bytes(), Length});

  for (; Count > 0; --Count) {
    auto* Gone = const_cast<Ip4Piece*>(Replaced);
    Replaced = After(*Gone);
    Remove(*Gone);
    FreePool(Gone);
  }
  Insert(*Piece);
  return Piece;
}

// After all those that start where it does, as a piece that comes later is put after those before it.
void Ip4PieceList::Insert(Ip4Piece& Piece) {
  Ip4Piece* Parent = nullptr;
  UINTN Side = Earlier;
  for (Ip4Piece* At = mRoot; At != nullptr; At = At->Children[Side]) {
    Parent = At;
    Side = Piece.Start >= At->Start ? Later : Earlier;
  }
  Piece.Parent = Parent;
  if (Parent == nullptr) {
    mRoot = &Piece;
  } else {
    Parent->Children[Side] = &Piece;
  }
  ++mSize;
  Rebalance(Parent);
}

void Ip4PieceList::Remove(Ip4Piece& Piece) {
  Ip4Piece* Changed = Piece.Parent;
  if (Piece.Children[Earlier] != nullptr && Piece.Children[Later] != nullptr) {
    // The next piece, which has none before it below, takes its place.
    Ip4Piece& Next = *Outermost(Piece.Children[Later], Earlier);
    Changed = &Next;
    if (Next.Parent != &Piece) {
      Changed = Next.Parent;
      Relink(Next, Next.Children[Later], Next.Parent);
      Next.Children[Later] = Piece.Children[Later];
      Next.Children[Later]->Parent = &Next;
    }
    Next.Children[Earlier] = Piece.Children[Earlier];
    Next.Children[Earlier]->Parent = &Next;
    Next.Height = Piece.Height;
    Relink(Piece, &Next, Piece.Parent);
  } else {
    Relink(Piece, Piece.Children[Piece.Children[Earlier] == nullptr], Piece.Parent);
  }
  --mSize;
  Rebalance(Changed);
}

// Puts New where Old was below Parent.
void Ip4PieceList::Relink(const Ip4Piece& Old, Ip4Piece* New, Ip4Piece* Parent) {
  if (New != nullptr) {
    New->Parent = Parent;
  }
  if (Parent == nullptr) {
    mRoot = New;
  } else {
    Parent->Children[Parent->Children[Later] == &Old] = New;
  }
}

// Brings Top's child on that side up in its place, and gives it.
Ip4Piece& Ip4PieceList::Rotate(Ip4Piece& Top, UINTN Side) {
  Ip4Piece& Up = *Top.Children[Side];
  Ip4Piece* Parent = Top.Parent;
  Top.Children[Side] = Up.Children[1 - Side];
  if (Top.Children[Side] != nullptr) {
    Top.Children[Side]->Parent = &Top;
  }
  Up.Children[1 - Side] = &Top;
  Top.Parent = &Up;
  Relink(Top, &Up, Parent);
  Measure(Top);
  Measure(Up);
  return Up;
}

// No two sides of a piece differ in height by more than one, so the tree is at most 1.44 log2 of its size
// high: 19 levels for the most pieces that a datagram may have. Above a piece whose height stays as it was,
// nothing changes.
void Ip4PieceList::Rebalance(Ip4Piece* From) {
  for (Ip4Piece* At = From; At != nullptr; At = At->Parent) {
    const UINT32 EarlierHeight = HeightOf(At->Children[Earlier]);
    const UINT32 LaterHeight = HeightOf(At->Children[Later]);
    if (EarlierHeight + 1 < LaterHeight || LaterHeight + 1 < EarlierHeight) {
      const UINTN Side = LaterHeight > EarlierHeight ? Later : Earlier;
      Ip4Piece& Child = *At->Children[Side];
      if (HeightOf(Child.Children[1 - Side]) > HeightOf(Child.Children[Side])) {
        Rotate(Child, 1 - Side);
      }
      At = &Rotate(*At, Side);
    } else if (const UINT32 Before = std::exchange(At->Height, 1 + std::max(EarlierHeight, LaterHeight));
               At->Height == Before) {
      return;
    }
  }
}
