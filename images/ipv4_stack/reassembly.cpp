#include "ipv4_stack/reassembly.h"

namespace {

using Bucket = List<&IP4_REASSEMBLY_ENTRY::Link>;

Bucket& BucketOf(Ip4ReassemblyTable& Table, const IP4_HOST_HEADER& Head) {
  const UINT32 Sum = Head.Dst + Head.Src + (UINT32{Head.Id} << 16) + Head.Protocol;
  return Table.Buckets[Sum % Table.Buckets.size()];
}

Result<IP4_REASSEMBLY_ENTRY*> EntryFor(Bucket& Entries, const IP4_HOST_HEADER& Head) {
  for (IP4_REASSEMBLY_ENTRY& Entry : Entries) {
    if (Entry.Head.Dst == Head.Dst && Entry.Head.Src == Head.Src && Entry.Head.Id == Head.Id &&
        Entry.Head.Protocol == Head.Protocol) {
      return &Entry;
    }
  }
  IP4_REASSEMBLY_ENTRY* Entry = TRY(New<IP4_REASSEMBLY_ENTRY>()).release();
  Entry->Head = Head;
  Entries.Prepend(*Entry);
  return Entry;
}

void Ip4ClipPacket(Ip4Piece& Piece, UINT32 Start, UINT32 End) {
  ASSERT(Piece.Start <= Start && Start < End && End <= Piece.End());
  Piece.Packet.TrimTail(Piece.End() - End);
  Piece.Packet.TrimHead(Start - Piece.Start);
  Piece.Start = Start;
}

// Fits the piece in among the others and gives it as it is held, or null if it adds nothing.
Result<const Ip4Piece*> AddPiece(IP4_REASSEMBLY_ENTRY& Entry, Ip4Piece Piece) {
  Vector<Ip4Piece>& Held = Entry.Fragments;
  TRY(Held.Reserve(Held.size() + 1));
  const UINTN Place = std::ranges::upper_bound(Held, Piece.Start, {}, &Ip4Piece::Start) - Held.begin();

  if (Place > 0 && Held[Place - 1].End() > Piece.Start) {
    if (Held[Place - 1].End() >= Piece.End()) {
      return nullptr;
    }
    Ip4ClipPacket(Piece, Held[Place - 1].End(), Piece.End());
  }

  UINTN Beyond = Place;
  UINT32 CoveredLength = 0;
  for (; Beyond < Held.size() && Held[Beyond].End() <= Piece.End(); ++Beyond) {
    CoveredLength += Held[Beyond].Packet.TotalSize();
  }
  if (Beyond < Held.size() && Held[Beyond].Start < Piece.End()) {
    if (Held[Beyond].Start == Piece.Start) {
      return nullptr;
    }
    Ip4ClipPacket(Piece, Piece.Start, Held[Beyond].Start);
  }

  Entry.CurLen += Piece.Packet.TotalSize() - CoveredLength;
  Held.Erase(Place, Beyond - Place);
  TRY(Held.Insert(Place, std::move(Piece)));
  return &Held[Place];
}

Result<Ip4Datagram> JoinPieces(IP4_REASSEMBLY_ENTRY& Entry) {
  if (Entry.Fragments.back().End() != Entry.TotalLen) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  Vector<NBUF> Packets;
  TRY(Packets.Reserve(Entry.Fragments.size()));
  for (Ip4Piece& Piece : Entry.Fragments) {
    TRY(Packets.Append(std::move(Piece.Packet)));
  }
  return Ip4Datagram{Entry.Head, Entry.Options, TRY(NetbufFromList(std::move(Packets))), Entry.Info};
}

}  // namespace

Ip4ReassemblyTable::~Ip4ReassemblyTable() { Ip4EmptyReassemblyTable(*this); }

Result<Ip4Datagram> Ip4ReassembleFragment(Ip4ReassemblyTable& Table, Ip4Datagram Fragment) {
  const IP4_HOST_HEADER& Head = Fragment.Head;
  if (Head.HasMoreFragments() && Fragment.Packet.TotalSize() == 0) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  Bucket& Entries = BucketOf(Table, Head);
  IP4_REASSEMBLY_ENTRY& Entry = *TRY(EntryFor(Entries, Head));
  const Ip4Piece* Piece = TRY(AddPiece(Entry, {Head.FragmentOffset(), std::move(Fragment.Packet)}));
  if (Piece == nullptr) {
    return Failure(EFI_NOT_READY);
  }
  if (Piece->Start == 0) {
    Entry.Head = Head;
    Entry.Options = Fragment.Options;
    Entry.Info = Fragment.Clip;
  }
  if (!Head.HasMoreFragments() && Entry.TotalLen == 0) {
    Entry.TotalLen = Piece->End();
  }
  if (Entry.TotalLen == 0 || Entry.CurLen < Entry.TotalLen) {
    return Failure(EFI_NOT_READY);
  }
  return JoinPieces(*TakeOwned(Entries, Entry));
}

void Ip4AgeReassemblyTable(Ip4ReassemblyTable& Table) {
  for (Bucket& Entries : Table.Buckets) {
    for (IP4_REASSEMBLY_ENTRY& Entry : Entries) {
      if (Entry.Life.Tick()) {
        TakeOwned(Entries, Entry);
      }
    }
  }
}

void Ip4EmptyReassemblyTable(Ip4ReassemblyTable& Table) {
  for (Bucket& Entries : Table.Buckets) {
    FreeAll(Entries);
  }
}
