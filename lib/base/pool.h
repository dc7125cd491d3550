// The firmware's pool, and the owner of one object in it. Most code wants `New`, `Vector` or `String`;
// the raw routines are for those, and for memory that is handed across a protocol.
#pragma once

#include <memory>

#include "base/result.h"
#include "uefi/system_table.h"

// Each gives null when the firmware refuses. Without a type, the memory is boot-services data.
[[nodiscard]] void* AllocatePool(UINTN Size, EFI_MEMORY_TYPE Type = EfiBootServicesData);
[[nodiscard]] void* AllocateZeroedPool(UINTN Size, EFI_MEMORY_TYPE Type = EfiBootServicesData);
[[nodiscard]] void* AllocatePoolCopy(UINTN Size, const void* Source,
                                     EFI_MEMORY_TYPE Type = EfiBootServicesData);

// Moves OldMemory (which may be null) into a new zero-filled block. On failure it is left as it was.
[[nodiscard]] void* ResizePool(UINTN OldSize, UINTN NewSize, void* OldMemory,
                               EFI_MEMORY_TYPE Type = EfiBootServicesData);

// Takes null too.
void FreePool(const void* Memory);

struct PoolDelete {
  template <typename T>
  void operator()(T* Object) const {
    if constexpr (!std::is_void_v<T>) {
      Object->~T();
    }
    FreePool(Object);
  }
};

// It may own a derived object through its first base class, if that has a virtual destructor.
template <typename T>
using Owned = std::unique_ptr<T, PoolDelete>;

template <typename T, typename... Types>
Result<Owned<T>> New(Types&&... Arguments) {
  static_assert(alignof(T) <= 8, "the pool aligns to 8 bytes");
  void* Memory = AllocatePool(sizeof(T));
  if (Memory == nullptr) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  return Owned<T>(new (Memory) T(std::forward<Types>(Arguments)...));
}

// A zero-filled record of Size bytes, for the formats that end in a part of variable length.
template <typename T>
Result<Owned<T>> NewRecord(UINTN Size) {
  static_assert(std::is_trivially_destructible_v<T>);
  Owned<T> Record(static_cast<T*>(AllocateZeroedPool(Size < sizeof(T) ? sizeof(T) : Size)));
  if (!Record) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  return Record;
}
