// Memory for the small records that come and go with every packet. The firmware's pool can cost more than
// all the rest of a packet's handling, so a few freed blocks are kept for the next ones.
#pragma once

#include "base/pool.h"
#include "net/spare_slots.h"

// It may be used at any level up to TPL_NOTIFY, and takes no lock.
class SpareBlocks {
public:
  static constexpr UINTN BlockSize = 512;  // a larger request goes to the pool every time

  // What lies in front of the memory that is handed out.
  struct Block {
    UINTN Size;

    ByteSpan KeptBytes() const { return BytesAt(this, sizeof(Block) + Size); }
  };

  constexpr explicit SpareBlocks(std::span<Block*> Slots) : mSpares(Slots) {}

  // Null without memory.
  [[nodiscard]] void* Take(UINTN Size);
  void Give(void* Memory);

  // Gives the spares back to the pool.
  void Clear() { mSpares.Clear(); }

private:
  SpareSlots<Block, PoolDelete> mSpares;
};
