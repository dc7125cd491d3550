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

constexpr Ip4ReassemblyBounds DefaultBounds{
    .Entries = MaxEntries, .HeldBytes = MaxHeldBytes, .PiecesPerEntry = MaxFragmentsPerEntry};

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
  while (Table.HeldBytes + Needed > Table.Bounds.HeldBytes && DropOldestBut(Table, Entry)) {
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
  if (Table.EntryCount == Table.Bounds.Entries) {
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
  const Ip4Piece* const Previous = Held.LastFrom(Start);

  if (Previous != nullptr && Previous->End() > Start) {
    if (Previous->End() >= EndOf()) {
      return nullptr;
    }
    Ip4ClipPacket(Packet, Start, Previous->End(), EndOf());
  }

  // The one piece that may reach past its end is the last that starts inside it. It is looked up rather
  // than walked to, so that a piece which adds nothing walks over none of those it would have covered.
  if (EndOf() > Start) {
    const Ip4Piece* const Beyond = Held.LastFrom(EndOf() - 1);
    if (Beyond != nullptr && Beyond != Previous && Beyond->End() > EndOf()) {
      if (Beyond->Start == Start) {
        return nullptr;
      }
      Ip4ClipPacket(Packet, Start, Start, Beyond->Start);
    }
  }

  const Ip4Piece* const Covered = Previous == nullptr ? Held.First() : Ip4PieceList::After(*Previous);
  UINTN CoveredCount = 0;
  UINT32 CoveredLength = 0;
  for (const Ip4Piece* Next = Covered; Next != nullptr && Next->End() <= EndOf();
       Next = Ip4PieceList::After(*Next)) {
    ++CoveredCount;
    CoveredLength += Next->Length;
  }

  const Ip4Piece* Piece = TRY(Entry.Fragments.Put(Covered, CoveredCount, Start, Packet));
  Entry.CurLen += Packet.TotalSize() - CoveredLength;
  return Piece;
}

Result<Ip4Datagram> JoinPieces(IP4_REASSEMBLY_ENTRY& Entry) {
  if (Entry.Fragments.Last()->End() != Entry.TotalLen) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const Ref<JoinedPieces> Owner = TRY(NewPacketVector<JoinedPieces>(std::move(Entry.Fragments)));
  NBUF Whole(*Owner);
  for (const Ip4Piece* Piece = Owner->Pieces.First(); Piece != nullptr; Piece = Ip4PieceList::After(*Piece)) {
    TRY(Whole.Append({Piece->Length, Piece->Bytes()}));
  }
  return Ip4Datagram{Entry.Head, Entry.Options, std::move(Whole), Entry.Info};
}

}  // namespace

Ip4ReassemblyTable::Ip4ReassemblyTable(const Ip4ReassemblyBounds& Given) : Bounds(Given) {}

Ip4ReassemblyTable::Ip4ReassemblyTable() : Ip4ReassemblyTable(DefaultBounds) {}

Ip4ReassemblyTable::~Ip4ReassemblyTable() { Ip4EmptyReassemblyTable(*this); }

Result<Ip4Datagram> Ip4ReassembleFragment(Ip4ReassemblyTable& Table, Ip4Datagram Fragment) {
  const IP4_HOST_HEADER& Head = Fragment.Head;
  if (Head.HasMoreFragments() && Fragment.Packet.TotalSize() == 0) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  IP4_REASSEMBLY_ENTRY& Entry = *TRY(EntryFor(Table, Head));
  if (Entry.Fragments.size() == Table.Bounds.PiecesPerEntry) {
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
