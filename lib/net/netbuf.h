// Packet buffers. A packet is a row of windows on bytes that something else keeps alive, so it is cut,
// joined and shared without copying them. It is a plain value, and up to two windows need no pool memory.
#pragma once

#include "base/vector.h"
#include "net/counted.h"
#include "uefi/network_fragment.h"

// What keeps a packet's bytes alive. A record that stands for bytes of an outside owner derives from it,
// and gives them back in its destructor, which runs when the last packet over them has gone.
class NBUF_VECTOR : public Counted {};

using NBUF_FRAGMENT = NetworkFragment;

inline MutableByteSpan FragmentBytes(const NBUF_FRAGMENT& Fragment) {
  return MutableBytesAt(Fragment.FragmentBuffer, Fragment.FragmentLength);
}

// The table at the end of a protocol's transmit or receive data.
template <typename Data>
auto FragmentTableOf(Data& Record) {
  return std::span(&Record.FragmentTable[0], Record.FragmentCount);
}

class NBUF {
public:
  // A packet is made, moved and let go several times for every frame, so its windows are written only as
  // they are filled: those from mEnd on are never read.
  NBUF() {}
  explicit NBUF(NBUF_VECTOR& Owner) : mVector(Owner) {}
  // Over one block that Owner keeps alive, if the block has bytes: a frame, or a block of the pool.
  NBUF(NBUF_VECTOR& Owner, NBUF_FRAGMENT Block);
  NBUF(NBUF&& Other);
  NBUF& operator=(NBUF&& Other);

  UINT32 TotalSize() const { return mTotalSize; }

  // In packet order; none is empty.
  std::span<const NBUF_FRAGMENT> Blocks() const { return const_cast<NBUF*>(this)->MutableBlocks(); }

  // Whether another packet may see the same bytes.
  bool IsShared() const { return mVector && mVector->IsShared(); }
  bool SharesVectorWith(const NBUF& Other) const { return mVector.get() == Other.mVector.get(); }

  // Adds bytes that the packet's vector keeps alive.
  EFI_STATUS Append(NBUF_FRAGMENT Block);

  // Each removes what there is of Length bytes.
  void TrimHead(UINT32 Length);
  void TrimTail(UINT32 Length);

  // A packet without bytes, over the same vector.
  NBUF EmptyView() const { return mVector ? NBUF(*mVector) : NBUF(); }

private:
  std::span<NBUF_FRAGMENT> MutableBlocks();

  Ref<NBUF_VECTOR> mVector;
  std::array<NBUF_FRAGMENT, 2> mFew;
  Vector<NBUF_FRAGMENT> mMany;  // takes the place of mFew when that is full
  UINT32 mFirst = 0;
  UINT32 mEnd = 0;
  UINT32 mTotalSize = 0;
};

// A packet of one block of its own, not yet filled.
Result<NBUF> NetbufAlloc(UINT32 Length);

// A packet over an outside owner's bytes. The table itself is not kept.
Result<NBUF> NetbufFromExt(std::span<const NBUF_FRAGMENT> Fragments, NBUF_VECTOR& Owner);

// One packet over all of these, which it takes.
Result<NBUF> NetbufFromList(Vector<NBUF> Packets);

// These two share the bytes. An empty range, or one beyond the packet, gives EFI_INVALID_PARAMETER.
Result<NBUF> NetbufClone(const NBUF& Packet);
Result<NBUF> NetbufGetFragment(const NBUF& Packet, UINT32 Offset, UINT32 Length);

// A private copy in one block, behind a copy of Header.
Result<NBUF> NetbufDuplicate(const NBUF& Packet, ByteSpan Header = {});

// Copies what there is from Offset on, and tells how much that was.
UINTN NetbufCopy(const NBUF& Packet, UINT32 Offset, MutableByteSpan Destination);

// A header at Offset, wherever the blocks part. EFI_INVALID_PARAMETER if the packet ends before it does.
template <typename T>
Result<T> NetbufRead(const NBUF& Packet, UINT32 Offset = 0) {
  T Value;
  if (NetbufCopy(Packet, Offset, MutableBytesOf(Value)) != sizeof(T)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Value;
}

// Writes the blocks into a protocol's table. EFI_BUFFER_TOO_SMALL if they do not fit.
EFI_STATUS NetbufBuildExt(const NBUF& Packet, std::span<NBUF_FRAGMENT> Table);

// The sum, not its complement.
UINT16 NetbufChecksum(const NBUF& Packet);
