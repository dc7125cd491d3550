#include "net/spare_blocks.h"

#include <algorithm>

void* SpareBlocks::Take(UINTN Size) {
  Block* Taken = Size <= BlockSize ? mSpares.Take() : nullptr;
  Size = std::max(Size, BlockSize);
  Taken = Taken != nullptr ? Taken : static_cast<Block*>(AllocatePool(sizeof(Block) + Size));
  return Taken != nullptr ? new (Taken) Block{Size} + 1 : nullptr;
}

void SpareBlocks::Give(void* Memory) {
  Block* Given = static_cast<Block*>(Memory) - 1;
  if (Given->Size == BlockSize) {
    mSpares.Give(Given);
  } else {
    FreePool(Given);
  }
}
