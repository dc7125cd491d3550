// Putting fragmented datagrams together again. Overlapping pieces are cut so that each byte is held once.
#pragma once

#include "base/list.h"
#include "ipv4_stack/datagram.h"

// The bytes [Start, End) of a datagram.
struct Ip4Piece {
  UINT32 Start;
  NBUF Packet;

  UINT32 End() const { return Start + Packet.TotalSize(); }
};

struct IP4_REASSEMBLY_ENTRY {
  using Holder = Owned<IP4_REASSEMBLY_ENTRY>;

  LIST_LINK Link{};

  // Those of the piece at offset 0, once that has come. Until then only the header's addresses,
  // identification and protocol count, which are the same in every piece.
  IP4_HOST_HEADER Head;
  Ip4Options Options;
  IP4_PACKET_CLIP Info;

  UINT32 TotalLen = 0;  // 0 until the last piece has come
  UINT32 CurLen = 0;
  Vector<Ip4Piece> Fragments;  // in order
  Lifetime Life{120};
};

struct Ip4ReassemblyTable {
  ~Ip4ReassemblyTable();

  std::array<List<&IP4_REASSEMBLY_ENTRY::Link>, 31> Buckets;
};

// Gives the whole datagram when this piece completes it. Otherwise the piece was kept (EFI_NOT_READY) or
// dropped.
Result<Ip4Datagram> Ip4ReassembleFragment(Ip4ReassemblyTable& Table, Ip4Datagram Fragment);

void Ip4AgeReassemblyTable(Ip4ReassemblyTable& Table);
void Ip4EmptyReassemblyTable(Ip4ReassemblyTable& Table);
