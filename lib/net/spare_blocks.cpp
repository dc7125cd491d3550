#include "net/spare_blocks.h"

#include <algorithm>

namespace {

// What lies in front of the memory that is handed out.
struct BlockHeader {
  UINTN Size;
};

// In one step, since a notification may interrupt and use the same slots.
void* Exchange(void*& Slot, void* Block) { return __atomic_exchange_n(&Slot, Block, __ATOMIC_ACQ_REL); }

}  // namespace

void* SpareBlocks::Take(UINTN Size) {
  void* Block = nullptr;
  for (void*& Slot : mSlots) {
    if (Size > BlockSize || Block != nullptr) {
      break;
    }
    if (Slot != nullptr) {
      Block = Exchange(Slot, nullptr);
    }
  }
  Size = std::max(Size, BlockSize);
  Block = Block != nullptr ? Block : AllocatePool(sizeof(BlockHeader) + Size);
  return Block != nullptr ? new (Block) BlockHeader{Size} + 1 : nullptr;
}

void SpareBlocks::Give(void* Memory) {
  BlockHeader* Header = static_cast<BlockHeader*>(Memory) - 1;
  void* Block = Header;
  if (Header->Size == BlockSize) {
    for (void*& Slot : mSlots) {
      if (Block == nullptr) {
        break;
      }
      if (Slot == nullptr) {
        Block = Exchange(Slot, Block);
      }
    }
  }
  FreePool(Block);
}

void SpareBlocks::Clear() {
  for (void*& Slot : mSlots) {
    FreePool(Exchange(Slot, nullptr));
  }
}
