// One split virtqueue, as the VIRTIO 1.x standard lays it out, from the driver's side: a table of
// descriptors, the ring of those offered to the device, and the ring of those it has used. A buffer's number
// is that of its descriptor; only a request with room for its reply takes two, chained.
#pragma once

#include <optional>

#include "base/memory.h"
#include "base/result.h"

namespace virtio_net {

struct VirtqDescriptor {
  UINT64 Address;
  UINT32 Length;
  UINT16 Flags;
  UINT16 Next;
};
static_assert(sizeof(VirtqDescriptor) == 16);

struct VirtqUsedElement {
  UINT32 Id;
  UINT32 Length;  // what the device wrote into the buffer
};
static_assert(sizeof(VirtqUsedElement) == 8);

inline constexpr UINT16 VirtqDescriptorNext = 1;    // the buffer goes on in the descriptor that Next names
inline constexpr UINT16 VirtqDescriptorWrite = 2;   // the device writes the buffer, rather than reads it
inline constexpr UINT16 VirtqAvailNoInterrupt = 1;  // the driver polls, and wants no interrupts
inline constexpr UINT16 VirtqUsedNoNotify = 1;      // the device needs no notice of new buffers

class SplitQueue {
public:
  static constexpr UINT16 Largest = 256;
  // The legacy transport's alignment of the used ring, which suits the modern one as well.
  static constexpr UINTN Alignment = 4096;

  // The memory that a queue of Size entries (a power of two) takes.
  static constexpr UINTN BytesFor(UINT16 Size) {
    return AlignedUp(sizeof(VirtqDescriptor) * Size + RingBytes(sizeof(UINT16), Size)) +
           AlignedUp(RingBytes(sizeof(VirtqUsedElement), Size));
  }

  SplitQueue() = default;
  // Lays an empty queue over Memory, which holds at least BytesFor(Size) bytes and is aligned to a page.
  SplitQueue(MutableByteSpan Memory, UINT16 Size);

  UINT16 Size() const { return mSize; }
  UINT64 DescriptorsAddress() const { return reinterpret_cast<UINTN>(mDescriptors); }
  UINT64 AvailableAddress() const { return reinterpret_cast<UINTN>(mAvailable); }
  UINT64 UsedAddress() const { return reinterpret_cast<UINTN>(mUsed); }

  // Hands buffer Id to the device. It must not be with the device already.
  void Offer(UINT16 Id, UINT64 Address, UINT32 Length, bool DeviceWrites);
  // Hands buffer Id to the device again as Offer last described it, since the device reads descriptors
  // and never writes them. It must not be with the device already.
  void OfferAgain(UINT16 Id);
  // Hands the device a request to read, and room for its reply, as buffer Id; descriptor Id + 1 holds the
  // room. Neither may be with the device already.
  void OfferRequest(UINT16 Id, ByteSpan Request, MutableByteSpan Reply);
  // Whether the device asked to be told of new buffers, seen after all that was offered before.
  bool DeviceWantsNotice() const;

  // The oldest buffer that the device has given back, still in the ring, or nothing.
  // EFI_DEVICE_ERROR when the device gave back what it was not given, or wrote more than it had room for.
  Result<std::optional<VirtqUsedElement>> Peek() const;
  // Takes the one that Peek showed.
  void Pop();

  // Whether buffer Id is with the device.
  bool IsOffered(UINT16 Id) const { return Id < mSize && (mOffered[Id / 64] >> Id % 64 & 1) != 0; }

private:
  static constexpr UINTN AlignedUp(UINTN Bytes) { return (Bytes + Alignment - 1) / Alignment * Alignment; }
  // Flags, index, the ring, and the word of the event index that follows it.
  static constexpr UINTN RingBytes(UINTN Entry, UINT16 Size) { return 3 * sizeof(UINT16) + Entry * Size; }

  struct Ring {
    UINT16 Flags;
    UINT16 Index;
  };

  void MakeAvailable(UINT16 Id);
  // What the device may write into buffer Id: all of it, or the room for a request's reply.
  UINT32 WritableLength(UINT16 Id) const;

  UINT16* AvailableEntries() const { return reinterpret_cast<UINT16*>(mAvailable + 1); }
  VirtqUsedElement* UsedEntries() const { return reinterpret_cast<VirtqUsedElement*>(mUsed + 1); }

  UINT16 mSize = 0;
  VirtqDescriptor* mDescriptors = nullptr;
  Ring* mAvailable = nullptr;
  Ring* mUsed = nullptr;
  UINT16 mNextAvailable = 0;  // the driver's copy of the available ring's index
  UINT16 mNextUsed = 0;       // the used ring's index that the driver has reached
  std::array<UINT64, Largest / 64> mOffered{};
};

}  // namespace virtio_net
