#include "qemu/pool.h"

#include "base/pages.h"
#include "qemu/boot_services.h"

namespace qemu {
namespace {

constexpr UINTN ArenaSize = 4 << 20;
constexpr UINTN SmallestBlock = 32;
constexpr UINTN SizeClassCount = 8;  // each twice as large as the one before
constexpr UINT32 InUse = Signature32("pool");

// A block begins with the first two, and its owner's bytes with the third.
struct Block {
  UINT32 Mark;
  UINT32 SizeClass;
  Block* NextFree;
};
constexpr UINTN HeaderSize = offsetof(Block, NextFree);

// U-Boot has no interrupts, so nothing comes between the steps of these routines.
constinit MutableByteSpan gArena;
constinit UINTN gArenaUsed = 0;
constinit std::array<Block*, SizeClassCount> gFree{};
constinit decltype(EFI_BOOT_SERVICES::AllocatePool) gFirmwareAllocate = nullptr;
constinit decltype(EFI_BOOT_SERVICES::FreePool) gFirmwareFree = nullptr;

// Null if the size is too large, or the arena is used up.
Block* TakeBlock(UINTN Size) {
  UINT32 SizeClass = 0;
  while ((SmallestBlock << SizeClass) - HeaderSize < Size) {
    if (++SizeClass == SizeClassCount) {
      return nullptr;
    }
  }
  Block* Taken = gFree[SizeClass];
  if (Taken != nullptr) {
    gFree[SizeClass] = Taken->NextFree;
  } else if (const UINTN BlockSize = SmallestBlock << SizeClass; BlockSize <= gArena.size() - gArenaUsed) {
    Taken = reinterpret_cast<Block*>(&gArena[std::exchange(gArenaUsed, gArenaUsed + BlockSize)]);
  } else {
    return nullptr;
  }
  *Taken = {InUse, SizeClass, nullptr};
  return Taken;
}

EFI_STATUS Allocate(EFI_MEMORY_TYPE Type, UINTN Size, void** Memory) {
  Block* Taken = Type == EfiBootServicesData && Memory != nullptr ? TakeBlock(Size) : nullptr;
  if (Taken == nullptr) {
    return gFirmwareAllocate(Type, Size, Memory);
  }
  *Memory = &Taken->NextFree;
  return EFI_SUCCESS;
}

EFI_STATUS Free(void* Memory) {
  const UINTN Offset = reinterpret_cast<UINTN>(Memory) - reinterpret_cast<UINTN>(gArena.data());
  if (Offset >= gArenaUsed) {
    return gFirmwareFree(Memory);
  }
  auto* Freed = reinterpret_cast<Block*>(&gArena[Offset - Offset % SmallestBlock]);
  if (Offset % SmallestBlock != HeaderSize || Freed->Mark != InUse) {
    return EFI_INVALID_PARAMETER;
  }
  Freed->Mark = 0;
  Freed->NextFree = std::exchange(gFree[Freed->SizeClass], Freed);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ReplacePool() {
  gArena = TRY(Pages::Allocate(PagesFor(ArenaSize))).Release();
  gFirmwareAllocate = std::exchange(gBS->AllocatePool, Allocate);
  gFirmwareFree = std::exchange(gBS->FreePool, Free);
  return ResealBootServices();
}

}  // namespace qemu
