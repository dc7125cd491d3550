#include "net/netbuf.h"

#include "net/checksum.h"

namespace {

// Its bytes follow it in the same allocation.
class OwnBlock final : public NBUF_VECTOR {};

class JoinedPackets final : public NBUF_VECTOR {
public:
  Vector<NBUF> Packets;
};

NBUF_FRAGMENT FragmentOver(MutableByteSpan Bytes) {
  return {static_cast<UINT32>(Bytes.size()), Bytes.data()};
}

// Gives Visit each run of the bytes that the packet has of this range, until it fails.
template <typename Visitor>
EFI_STATUS ForEachRun(const NBUF& Packet, UINTN Offset, UINTN Length, Visitor Visit) {
  for (const NBUF_FRAGMENT& Block : Packet.Blocks()) {
    if (Length == 0) {
      break;
    }
    const UINTN Skipped = std::min<UINTN>(Offset, Block.FragmentLength);
    const UINTN Taken = std::min(Length, Block.FragmentLength - Skipped);
    TRY(Visit(FragmentBytes(Block).subspan(Skipped, Taken)));
    Offset -= Skipped;
    Length -= Taken;
  }
  return EFI_SUCCESS;
}

Result<NBUF> ViewOf(const NBUF& Packet, UINT32 Offset, UINT32 Length) {
  NBUF View = Packet.EmptyView();
  TRY(ForEachRun(Packet, Offset, Length,
                 [&](MutableByteSpan Run) { return View.Append(FragmentOver(Run)); }));
  return View;
}

}  // namespace

NBUF::NBUF(NBUF_VECTOR& Owner, NBUF_FRAGMENT Block) : mVector(Owner) {
  if (Block.FragmentLength != 0) {
    mFew[0] = Block;
    mEnd = 1;
    mTotalSize = Block.FragmentLength;
  }
}

// A packet moves several times on its way through the stack, so the moved-from one is only marked empty: its
// windows are never read again.
NBUF::NBUF(NBUF&& Other)
    : mVector(std::move(Other.mVector)),
      mFew(Other.mFew),
      mMany(std::move(Other.mMany)),
      mFirst(std::exchange(Other.mFirst, 0)),
      mEnd(std::exchange(Other.mEnd, 0)),
      mTotalSize(std::exchange(Other.mTotalSize, 0)) {}

// Other is taken over in place rather than swapped through a third packet. What this one held goes last,
// since it may be what keeps Other alive.
NBUF& NBUF::operator=(NBUF&& Other) {
  if (this != &Other) {
    const Ref<NBUF_VECTOR> Held = std::exchange(mVector, std::move(Other.mVector));
    mFew = Other.mFew;
    mMany = std::move(Other.mMany);
    mFirst = std::exchange(Other.mFirst, 0);
    mEnd = std::exchange(Other.mEnd, 0);
    mTotalSize = std::exchange(Other.mTotalSize, 0);
  }
  return *this;
}

std::span<NBUF_FRAGMENT> NBUF::MutableBlocks() {
  return {(mMany.empty() ? mFew.data() : mMany.data()) + mFirst, mEnd - mFirst};
}

EFI_STATUS NBUF::Append(NBUF_FRAGMENT Block) {
  if (Block.FragmentLength == 0) {
    return EFI_SUCCESS;
  }
  if (Block.FragmentLength > UINT32_MAX - mTotalSize) {
    return EFI_BAD_BUFFER_SIZE;
  }
  if (mMany.empty() && mEnd < mFew.size()) {
    mFew[mEnd] = Block;
  } else {
    if (mMany.empty()) {
      TRY(mMany.AppendAll(mFew));
    }
    TRY(mMany.Resize(mEnd + 1));
    mMany[mEnd] = Block;
  }
  ++mEnd;
  mTotalSize += Block.FragmentLength;
  return EFI_SUCCESS;
}

void NBUF::TrimHead(UINT32 Length) {
  while (Length != 0 && mTotalSize != 0) {
    NBUF_FRAGMENT& Block = MutableBlocks().front();
    const UINT32 Cut = std::min(Length, Block.FragmentLength);
    Block = {Block.FragmentLength - Cut, static_cast<UINT8*>(Block.FragmentBuffer) + Cut};
    mFirst += Block.FragmentLength == 0 ? 1 : 0;
    mTotalSize -= Cut;
    Length -= Cut;
  }
}

void NBUF::TrimTail(UINT32 Length) {
  while (Length != 0 && mTotalSize != 0) {
    NBUF_FRAGMENT& Block = MutableBlocks().back();
    const UINT32 Cut = std::min(Length, Block.FragmentLength);
    Block.FragmentLength -= Cut;
    mEnd -= Block.FragmentLength == 0 ? 1 : 0;
    mTotalSize -= Cut;
    Length -= Cut;
  }
}

Result<NBUF> NetbufAlloc(UINT32 Length) {
  void* Memory = AllocatePool(sizeof(OwnBlock) + Length);
  if (Memory == nullptr) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  OwnBlock* Block = new (Memory) OwnBlock;
  return Result<NBUF>(std::in_place, *Block, NBUF_FRAGMENT{Length, Block + 1});
}

// Every frame comes this way, and every datagram sent, so the packet is made in the result itself: made
// beside it, it would be moved there.
Result<NBUF> NetbufFromExt(std::span<const NBUF_FRAGMENT> Fragments, NBUF_VECTOR& Owner) {
  Result<NBUF> Packet(std::in_place, Owner);
  for (const NBUF_FRAGMENT& Fragment : Fragments) {
    if (const EFI_STATUS Status = Packet->Append(Fragment); IsError(Status)) {
      Packet = Failure(Status);
      break;
    }
  }
  return Packet;
}

Result<NBUF> NetbufFromList(Vector<NBUF> Packets) {
  const Ref<JoinedPackets> Owner = TRY(NewCounted<JoinedPackets>());
  Owner->Packets = std::move(Packets);
  NBUF Whole(*Owner);
  for (const NBUF& Packet : Owner->Packets) {
    for (const NBUF_FRAGMENT& Block : Packet.Blocks()) {
      TRY(Whole.Append(Block));
    }
  }
  return Whole;
}

Result<NBUF> NetbufClone(const NBUF& Packet) { return ViewOf(Packet, 0, Packet.TotalSize()); }

Result<NBUF> NetbufGetFragment(const NBUF& Packet, UINT32 Offset, UINT32 Length) {
  if (Length == 0 || UINT64{Offset} + Length > Packet.TotalSize()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return ViewOf(Packet, Offset, Length);
}

Result<NBUF> NetbufDuplicate(const NBUF& Packet, ByteSpan Header) {
  NBUF Copy = TRY(NetbufAlloc(static_cast<UINT32>(Header.size()) + Packet.TotalSize()));
  if (Copy.TotalSize() != 0) {
    const MutableByteSpan Bytes = FragmentBytes(Copy.Blocks().front());
    NetbufCopy(Packet, 0, Bytes.subspan(CopyBytes(Bytes, Header)));
  }
  return Copy;
}

UINTN NetbufCopy(const NBUF& Packet, UINT32 Offset, MutableByteSpan Destination) {
  UINTN Copied = 0;
  Ignore(ForEachRun(Packet, Offset, Destination.size(), [&](MutableByteSpan Run) {
    Copied += CopyBytes(Destination.subspan(Copied), Run);
    return EFI_SUCCESS;
  }));
  return Copied;
}

EFI_STATUS NetbufBuildExt(const NBUF& Packet, std::span<NBUF_FRAGMENT> Table) {
  if (Packet.Blocks().size() > Table.size()) {
    return EFI_BUFFER_TOO_SMALL;
  }
  // One or two entries, as a rule: copied one by one, not through a call to move memory.
  for (UINTN Index = 0; const NBUF_FRAGMENT& Block : Packet.Blocks()) {
    Table[Index++] = Block;
  }
  return EFI_SUCCESS;
}

UINT16 NetbufChecksum(const NBUF& Packet) {
  UINT16 Total = 0;
  UINTN Offset = 0;
  for (const NBUF_FRAGMENT& Block : Packet.Blocks()) {
    // A block that starts in the middle of a word has its bytes in each other's lanes.
    const UINT16 Sum = NetblockChecksum(FragmentBytes(Block));
    Total = NetChecksumCombine(Total, Offset % 2 == 0 ? Sum : std::byteswap(Sum));
    Offset += Block.FragmentLength;
  }
  return Total;
}
