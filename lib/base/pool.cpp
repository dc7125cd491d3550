#include "base/pool.h"

#include "base/assert.h"
#include "base/memory.h"
#include "base/services.h"

void* AllocatePool(UINTN Size, EFI_MEMORY_TYPE Type) {
  void* Memory = nullptr;
  return IsError(gBS->AllocatePool(Type, Size, &Memory)) ? nullptr : Memory;
}

void* AllocateZeroedPool(UINTN Size, EFI_MEMORY_TYPE Type) {
  void* Memory = AllocatePool(Size, Type);
  return Memory == nullptr ? nullptr : ZeroMem(Memory, Size);
}

void* AllocatePoolCopy(UINTN Size, const void* Source, EFI_MEMORY_TYPE Type) {
  ASSERT(Source != nullptr);
  void* Memory = AllocatePool(Size, Type);
  return Memory == nullptr ? nullptr : CopyMem(Memory, Source, Size);
}

void* ResizePool(UINTN OldSize, UINTN NewSize, void* OldMemory, EFI_MEMORY_TYPE Type) {
  void* Memory = AllocateZeroedPool(NewSize, Type);
  if (Memory != nullptr && OldMemory != nullptr) {
    CopyBytes(MutableBytesAt(Memory, NewSize), BytesAt(OldMemory, OldSize));
    FreePool(OldMemory);
  }
  return Memory;
}

void FreePool(const void* Memory) {
  if (Memory != nullptr) {
    ASSERT_EFI_ERROR(gBS->FreePool(const_cast<void*>(Memory)));
  }
}
