// The pieces of one datagram that is being put together again, ordered by where they start.
//
// A peer may send its pieces in any order, and a datagram may come in thousands of them, so they are kept in
// a balanced tree: a piece costs about the same to find a place for, put in or take out wherever it lands,
// and none of the others moves.
#pragma once

#include "net/netbuf.h"

// The bytes [Start, End) of a datagram, which follow the record in its one allocation. The record is also the
// piece's node in the tree.
struct Ip4Piece {
  UINT32 Start;
  UINT32 Length;
  Ip4Piece* Parent = nullptr;
  std::array<Ip4Piece*, 2> Children{};  // those that start earlier, and those that start later
  UINT32 Height = 1;

  UINT32 End() const { return Start + Length; }
  // They are not the record's: the packet made over the pieces hands them out to be written.
  UINT8* Bytes() const { return reinterpret_cast<UINT8*>(const_cast<Ip4Piece*>(this) + 1); }
};

class Ip4PieceList {
public:
  Ip4PieceList() = default;
  Ip4PieceList(Ip4PieceList&& Other);
  Ip4PieceList& operator=(Ip4PieceList&&) = delete;
  ~Ip4PieceList();

  UINTN size() const { return mSize; }

  // Null for an empty list, and after the last.
  const Ip4Piece* First() const;
  const Ip4Piece* Last() const;
  static const Ip4Piece* After(const Ip4Piece& Piece);

  // The last of those that start at or before Start, or null.
  const Ip4Piece* LastFrom(UINT32 Start) const;

  // A copy of the packet's bytes, as the piece that starts at Start, takes the place of Count pieces from
  // Replaced on, which all lie where the new one goes. Without memory nothing changes.
  Result<const Ip4Piece*> Put(const Ip4Piece* Replaced, UINTN Count, UINT32 Start, const NBUF& Packet);

private:
  void Insert(Ip4Piece& Piece);
  void Remove(Ip4Piece& Piece);
  void Relink(const Ip4Piece& Old, Ip4Piece* New, Ip4Piece* Parent);
  Ip4Piece& Rotate(Ip4Piece& Top, UINTN Side);
  void Rebalance(Ip4Piece* From);

  Ip4Piece* mRoot = nullptr;
  UINTN mSize = 0;
};
