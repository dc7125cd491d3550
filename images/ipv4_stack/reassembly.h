// Putting fragmented datagrams together again. Overlapping pieces are cut so that each byte is held once.
//
// A piece's bytes are copied out of its frame, which goes back to the managed network at once: a held frame
// would keep one of the network's receive buffers, and an event, for as long as its datagram waits, and a
// peer's pieces that never complete would wait for two minutes. What the table holds is bounded besides, so
// that such pieces cost a known amount of memory and of time.
#pragma once

#include "base/list.h"
#include "ipv4_stack/datagram.h"
#include "ipv4_stack/pieces.h"

struct IP4_REASSEMBLY_ENTRY {
  using Holder = Owned<IP4_REASSEMBLY_ENTRY>;

  LIST_LINK Link{};
  LIST_LINK AgeLink{};  // among all entries, the oldest first

  // Those of the piece at offset 0, once that has come. Until then only the header's addresses,
  // identification and protocol count, which are the same in every piece.
  IP4_HOST_HEADER Head;
  Ip4Options Options;
  IP4_PACKET_CLIP Info;

  UINT32 TotalLen = 0;  // 0 until the last piece has come
  UINT32 CurLen = 0;
  Ip4PieceList Fragments;
  Lifetime Life{120};

  // What the entry counts against the table's bound: its bytes and the records of its pieces.
  UINTN Cost() const { return CurLen + Fragments.size() * sizeof(Ip4Piece); }
};

// What the table may hold at once.
struct Ip4ReassemblyBounds {
  UINTN Entries;
  UINTN HeldBytes;  // of the entries' costs
  UINTN PiecesPerEntry;
};

struct Ip4ReassemblyTable {
  explicit Ip4ReassemblyTable(const Ip4ReassemblyBounds& Bounds);
  Ip4ReassemblyTable();
  ~Ip4ReassemblyTable();

  const Ip4ReassemblyBounds Bounds;

  std::array<List<&IP4_REASSEMBLY_ENTRY::Link>, 31> Buckets;
  List<&IP4_REASSEMBLY_ENTRY::AgeLink> ByAge;
  UINTN EntryCount = 0;
  UINTN HeldBytes = 0;  // the sum of the entries' costs

  // What the bounds turned away: pieces dropped, and entries dropped to make room for others.
  UINTN DroppedPieces = 0;
  UINTN DroppedEntries = 0;
};

// Gives the whole datagram when this piece completes it. Otherwise the piece was kept (EFI_NOT_READY) or
// dropped.
Result<Ip4Datagram> Ip4ReassembleFragment(Ip4ReassemblyTable& Table, Ip4Datagram Fragment);

void Ip4AgeReassemblyTable(Ip4ReassemblyTable& Table);
void Ip4EmptyReassemblyTable(Ip4ReassemblyTable& Table);
