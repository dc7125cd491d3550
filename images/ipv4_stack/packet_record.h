// The records that exist once for each packet, in memory that is used again, and records that a list owns.
#pragma once

#include "net/netbuf.h"
#include "net/spare_blocks.h"

extern SpareBlocks gPacketRecords;

struct PacketRecordDelete {
  template <typename T>
  void operator()(T* Record) const {
    Record->~T();
    gPacketRecords.Give(Record);
  }
};

template <typename T>
using PacketRecord = std::unique_ptr<T, PacketRecordDelete>;

// If the record ends in a protocol's fragment table, ExtraFragments more entries follow it.
template <typename T, typename... Types>
Result<PacketRecord<T>> NewPacketRecord(UINTN ExtraFragments = 0, Types&&... Arguments) {
  void* Memory = gPacketRecords.Take(sizeof(T) + ExtraFragments * sizeof(NBUF_FRAGMENT));
  if (Memory == nullptr) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  return PacketRecord<T>(new (Memory) T(std::forward<Types>(Arguments)...));
}

// A record's bytes with the fragment table that follows it.
template <typename T>
ByteSpan RecordBytes(const T& Record) {
  return BytesAt(&Record, sizeof(T) + Record.FragmentRoom * sizeof(NBUF_FRAGMENT));
}

// Whole records of one kind that have been let go, kept with the events that they own: making and closing
// an event costs more than the rest of a frame's handling. Each says in `FragmentRoom` how many entries
// its fragment table holds.
template <typename T, UINTN Count>
class SpareRecords {
public:
  // Null if none is kept that has room for this many fragments.
  T* Take(UINTN Fragments) {
    return mSpares.Take([Fragments](const T& Record) { return Record.FragmentRoom >= Fragments; });
  }

  // Keeps it, or ends it if all the slots are full.
  void Give(T* Record) { mSpares.Give(Record); }

  void Clear() { mSpares.Clear(); }

private:
  std::array<T*, Count> mSlots{};
  SpareSlots<T, PacketRecordDelete> mSpares{mSlots};
};

// Such a record that stands for a packet's bytes. It is made with `NewPacketVector`.
class PacketVector : public NBUF_VECTOR {
  void Dispose() final { PacketRecordDelete()(this); }
};

template <typename T, typename... Types>
Result<Ref<T>> NewPacketVector(Types&&... Arguments) {
  return Ref<T>(*TRY(NewPacketRecord<T>(0, std::forward<Types>(Arguments)...)).release());
}

// Unlinks a record that its list owned. The record names its owning type as `Holder`.
template <typename Records>
typename Records::Record::Holder TakeOwned(Records& From, typename Records::Record& Entry) {
  From.Remove(Entry);
  return typename Records::Record::Holder(&Entry);
}

template <typename Records>
void FreeAll(Records& From) {
  while (auto* Entry = From.First()) {
    TakeOwned(From, *Entry);
  }
}
