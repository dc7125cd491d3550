#include "ipv4_stack/reassembly.h"

#include "ipv4_stack/packet_record.h"

namespace {

using Bucket = List<&IP4_REASSEMBLY_ENTRY::Link>;

constexpr UINT32 LongestData = Ip4MaxDatagramLength - Ip4MinHeaderLength;

// Every piece but the last carries a multiple of 8 bytes, so a longest datagram in the smallest pieces comes
// in this many, and no datagram needs more.
constexpr UINTN MaxFragmentsPerEntry = DivideRoundingUp(LongestData, Ip4FragmentUnit);

// Room for one such datagram, and beside it for many of ordinary pieces, as a download of the largest blocks
// has in flight.
constexpr UINTN MaxHeldBytes = 512 * 1024;
static_assert(MaxHeldBytes >= LongestData + MaxFragmentsPerEntry * sizeof(Ip4Piece));

// Datagrams of a few peers at once. Every piece walks its bucket, and the timer all of them every second.
constexpr UINTN MaxEntries = 64;

// Holds the pieces of a whole datagram for the packet over them.
class JoinedPieces final : public PacketVector {
public:
  explicit JoinedPieces(Ip4PieceList Joined) : Pieces(std::move(Joined)) {}

  Ip4PieceList Pieces;
};

Bucket& BucketOf(Ip4ReassemblyTable& Table, const IP4_HOST_HEADER& Head) {
  const UINT32 Sum = Head.Dst + Head.Src + (UINT32{Head.Id} << 16) + Head.Protocol;
  return Table.Buckets[Sum % Table.Buckets.size()];
}

IP4_REASSEMBLY_ENTRY::Holder TakeEntry(Ip4ReassemblyTable& Table, IP4_REASSEMBLY_ENTRY& Entry) {
  Bucket::Remove(Entry);
  Table.ByAge.Remove(Entry);
  --Table.EntryCount;
  Table.HeldBytes -= Entry.Cost();
  return IP4_REASSEMBLY_ENTRY::Holder(&Entry);
}

// A datagram that completes does so moments after its first piece, unless pieces were lost: the one that has
// waited longest is the likeliest never to complete, and it gives way to those that are coming now.
bool DropOldestBut(Ip4ReassemblyTable& Table, const IP4_REASSEMBLY_ENTRY& Kept) {
  IP4_REASSEMBLY_ENTRY* Oldest = Table.ByAge.First();
  if (Oldest == &Kept) {
    Oldest = Table.ByAge.After(Kept);
  }
  if (Oldest == nullptr) {
    return false;
  }
  TakeEntry(Table, *Oldest);
  ++Table.DroppedEntries;
  return true;
}

// Once the others have gone, an entry always has the room: it holds no more than MaxHeldBytes allows.
void MakeRoom(Ip4ReassemblyTable& Table, const IP4_REASSEMBLY_ENTRY& Entry, UINTN Needed) {
  while (Table.HeldBytes + Needed > MaxHeldBytes && DropOldestBut(Table, Entry)) {
  }
}

Result<IP4_REASSEMBLY_ENTRY*> EntryFor(Ip4ReassemblyTable& Table, const IP4_HOST_HEADER& Head) {
  Bucket& Entries = BucketOf(Table, Head);
  for (IP4_REASSEMBLY_ENTRY& Entry : Entries) {
    if (Entry.Head.Dst == Head.Dst && Entry.Head.Src == Head.Src && Entry.Head.Id == Head.Id &&
        Entry.Head.Protocol == Head.Protocol) {
      return &Entry;
    }
  }
  IP4_REASSEMBLY_ENTRY* Entry = TRY(New<IP4_REASSEMBLY_ENTRY>()).release();
  Entry->Head = Head;
  if (Table.EntryCount == MaxEntries) {
    DropOldestBut(Table, *Entry);
  }
  Entries.Prepend(*Entry);
  Table.ByAge.Append(*Entry);
  ++Table.EntryCount;
  return Entry;
}

void Ip4ClipPacket(NBUF& Packet, UINT32& PacketStart, UINT32 Start, UINT32 End) {
  ASSERT(PacketStart <= Start && Start < End && End <= PacketStart + Packet.TotalSize());
  Packet.TrimTail(PacketStart + Packet.TotalSize() - End);
  Packet.TrimHead(Start - PacketStart);
  PacketStart = Start;
}

// Fits a copy of the packet in among the pieces and gives it as it is held, or null if it adds nothing.
Result<const Ip4Piece*> AddPiece(IP4_REASSEMBLY_ENTRY& Entry, UINT32 Start, NBUF& Packet) {
  const Ip4PieceList& Held = Entry.Fragments;
  const auto EndOf = [&] { return Start + Packet.TotalSize(); };
  const UINTN Place = std::ranges::upper_bound(Held, Start, {}, &Ip4Piece::Start) - Held.begin();

  if (Place > 0 && Held[Place - 1].End() > Start) {
    if (Held[Place - 1].End() >= EndOf()) {
      return nullptr;
    }
    Ip4ClipPacket(Packet, Start, Held[Place - 1].End(), EndOf());
  }

  UINTN Beyond = Place;
  UINT32 CoveredLength = 0;
  for (; Beyond < Held.size() && Held[Beyond].End() <= EndOf(); ++Beyond) {
    CoveredLength += Held[Beyond].Length;
  }
  if (Beyond < Held.size() && Held[Beyond].Start < EndOf()) {
    if (Held[Beyond].Start == Start) {
      return nullptr;
    }
    Ip4ClipPacket(Packet, Start, Start, Held[Beyond].Start);
  }

  TRY(Entry.Fragments.Put(Place, Beyond - Place, Start, Packet));
  Entry.CurLen += Packet.TotalSize() - CoveredLength;
  return &Held[Place];
}

Result<Ip4Datagram> JoinPieces(IP4_REASSEMBLY_ENTRY& Entry) {
  if (Entry.Fragments.back().End() != Entry.TotalLen) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const Ref<JoinedPieces> Owner = TRY(NewPacketVector<JoinedPieces>(std::move(Entry.Fragments)));
  NBUF Whole(*Owner);
  for (const Ip4Piece& Piece : Owner->Pieces) {
    TRY(Whole.Append({Piece.Length, Piece.Bytes}));
  }
  return Ip4Datagram{Entry.Head, Entry.Options, std::move(Whole), Entry.Info};
}

}  // namespace

EFI_STATUS Ip4PieceList::Put(UINTN Index, UINTN Count, UINT32 Start, const NBUF& Packet) {
  TRY(mPieces.Reserve(mPieces.size() + 1));
  Owned<UINT8> Bytes;
  if (const UINT32 Length = Packet.TotalSize(); Length != 0) {
    Bytes.reset(static_cast<UINT8*>(AllocatePool(Length)));
    if (!Bytes) {
      return EFI_OUT_OF_RESOURCES;
    }
    NetbufCopy(Packet, 0, {Bytes.get(), Length});
  }
  FreeBytes(std::span(mPieces).subspan(Index, Count));
  const Ip4Piece Piece{Start, Packet.TotalSize(), Bytes.release()};
  // The room was reserved, so the vector does not grow and this cannot fail.
  Ignore(mPieces.Replace(Index, Count, {&Piece, 1}));
  return EFI_SUCCESS;
}

Ip4PieceList::~Ip4PieceList() { FreeBytes(mPieces); }

void Ip4PieceList::FreeBytes(std::span<const Ip4Piece> Pieces) {
  for (const Ip4Piece& Piece : Pieces) {
    FreePool(Piece.Bytes);
  }
}

Ip4ReassemblyTable::~Ip4ReassemblyTable() { Ip4EmptyReassemblyTable(*this); }

Result<Ip4Datagram> Ip4ReassembleFragment(Ip4ReassemblyTable& Table, Ip4Datagram Fragment) {
  const IP4_HOST_HEADER& Head = Fragment.Head;
  if (Head.HasMoreFragments() && Fragment.Packet.TotalSize() == 0) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  IP4_REASSEMBLY_ENTRY& Entry = *TRY(EntryFor(Table, Head));
  if (Entry.Fragments.size() == MaxFragmentsPerEntry) {
    ++Table.DroppedPieces;
    return Failure(EFI_NOT_READY);
  }
  MakeRoom(Table, Entry, Fragment.Packet.TotalSize() + sizeof(Ip4Piece));

  const UINTN CostBefore = Entry.Cost();
  const Ip4Piece* Piece = TRY(AddPiece(Entry, Head.FragmentOffset(), Fragment.Packet));
  Table.HeldBytes = Table.HeldBytes - CostBefore + Entry.Cost();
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
  return JoinPieces(*TakeEntry(Table, Entry));
}

void Ip4AgeReassemblyTable(Ip4ReassemblyTable& Table) {
  for (IP4_REASSEMBLY_ENTRY& Entry : Table.ByAge) {
    if (Entry.Life.Tick()) {
      TakeEntry(Table, Entry);
    }
  }
}

void Ip4EmptyReassemblyTable(Ip4ReassemblyTable& Table) {
  while (IP4_REASSEMBLY_ENTRY* Entry = Table.ByAge.First()) {
    TakeEntry(Table, *Entry);
  }
}
