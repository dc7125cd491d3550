/*
 * Lends numbered buffers to a virtio device and takes them back through two rings in shared
 * memory. Offering a buffer publishes its number in the available ring; later Peek reads the used
 * ring and checks what the device put there, and Pop steps past it. The bitmap mOffered ties the
 * two halves together: offering sets a bit, Pop clears it, and it decides both what may be offered
 * and what Peek accepts.
 */
#include "virtio_net/split_queue.h"

#include "base/assert.h"

namespace virtio_net {

SplitQueue::SplitQueue(MutableByteSpan Memory, UINT16 Size) : mSize(Size) {
  ASSERT(Size != 0 && Size <= Largest && (Size & (Size - 1)) == 0 && Memory.size() >= BytesFor(Size));
  // Zeroed rings have both indexes at 0, which is where mNextAvailable and mNextUsed start.
  ZeroMem(Memory.data(), BytesFor(Size));
  mDescriptors = reinterpret_cast<VirtqDescriptor*>(Memory.data());
  mAvailable = reinterpret_cast<Ring*>(mDescriptors + Size);
  // With 8 entries the descriptors take 128 bytes and the available ring 22, so the used ring
  // starts at offset 4096.
  mUsed = reinterpret_cast<Ring*>(
      Memory.data() + AlignedUp(sizeof(VirtqDescriptor) * Size + RingBytes(sizeof(UINT16), Size)));
  mAvailable->Flags = VirtqAvailNoInterrupt;
}

void SplitQueue::Offer(UINT16 Id, UINT64 Address, UINT32 Length, bool DeviceWrites) {
  ASSERT(Id < mSize && !IsOffered(Id));
  mDescriptors[Id] = {.Address = Address,
                      .Length = Length,
                      .Flags = DeviceWrites ? VirtqDescriptorWrite : UINT16{0},
                      .Next = 0};
  MakeAvailable(Id);
}

void SplitQueue::OfferAgain(UINT16 Id) {
  ASSERT(Id < mSize && !IsOffered(Id));
  MakeAvailable(Id);
}

void SplitQueue::OfferRequest(UINT16 Id, ByteSpan Request, MutableByteSpan Reply) {
  const auto Next = static_cast<UINT16>(Id + 1);
  ASSERT(Next < mSize && !IsOffered(Id) && !IsOffered(Next));
  mDescriptors[Id] = {.Address = reinterpret_cast<UINTN>(Request.data()),
                      .Length = static_cast<UINT32>(Request.size()),
                      .Flags = VirtqDescriptorNext,
                      .Next = Next};
  mDescriptors[Next] = {.Address = reinterpret_cast<UINTN>(Reply.data()),
                        .Length = static_cast<UINT32>(Reply.size()),
                        .Flags = VirtqDescriptorWrite,
                        .Next = 0};
  // The used ring names a chain by its first descriptor, so Id alone is marked as offered.
  MakeAvailable(Id);
}

void SplitQueue::MakeAvailable(UINT16 Id) {
  mOffered[Id / 64] |= UINT64{1} << Id % 64;
  // The index runs on past mSize and wraps at 65536, which a power of two divides, so the slots
  // stay in step.
  AvailableEntries()[mNextAvailable % mSize] = Id;
  // The device may read the entry as soon as it sees the index.
  __atomic_store_n(&mAvailable->Index, ++mNextAvailable, __ATOMIC_RELEASE);
}

UINT32 SplitQueue::WritableLength(UINT16 Id) const {
  const VirtqDescriptor& First = mDescriptors[Id];
  return (First.Flags & VirtqDescriptorNext) != 0 ? mDescriptors[First.Next].Length : First.Length;
}

bool SplitQueue::DeviceWantsNotice() const {
  // The index written above must be visible before the flag is read, or a device that has just run dry
  // could miss the buffer and the notice both.
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  return (__atomic_load_n(&mUsed->Flags, __ATOMIC_RELAXED) & VirtqUsedNoNotify) == 0;
}

Result<std::optional<VirtqUsedElement>> SplitQueue::Peek() const {
  const UINT16 Given = __atomic_load_n(&mUsed->Index, __ATOMIC_ACQUIRE);
  if (Given == mNextUsed) {
    return std::nullopt;
  }
  // The 16-bit difference survives the wrap: with mNextUsed at 65535 and Given at 2, three
  // elements wait.
  if (static_cast<UINT16>(Given - mNextUsed) > mSize) {
    return Failure(EFI_DEVICE_ERROR);
  }
  const VirtqUsedElement Element = UsedEntries()[mNextUsed % mSize];
  if (Element.Id >= mSize || !IsOffered(static_cast<UINT16>(Element.Id)) ||
      Element.Length > WritableLength(static_cast<UINT16>(Element.Id))) {
    return Failure(EFI_DEVICE_ERROR);
  }
  return Element;
}

void SplitQueue::Pop() {
  const VirtqUsedElement Element = UsedEntries()[mNextUsed++ % mSize];
  mOffered[Element.Id / 64] &= ~(UINT64{1} << Element.Id % 64);
}

}  // namespace virtio_net
