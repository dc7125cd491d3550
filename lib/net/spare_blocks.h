// Memory for the small records that come and go with every packet. The firmware's pool can cost more than
// all the rest of a packet's handling, so a few freed blocks are kept for the next ones.
#pragma once

#include <span>

#include "base/pool.h"

// It may be used at any level up to TPL_NOTIFY, and takes no lock.
class SpareBlocks {
public:
  static constexpr UINTN BlockSize = 512;  // a larger request goes to the pool every time

  constexpr explicit SpareBlocks(std::span<void*> Slots) : mSlots(Slots) {}

  // Null without memory.
  [[nodiscard]] void* Take(UINTN Size);
  void Give(void* Memory);

  // Gives the spares back to the pool.
  void Clear();

private:
  std::span<void*> mSlots;
};
