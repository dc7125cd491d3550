/*
 * Checks that small blocks given back are kept up to the number of slots and handed out again.
 */
#include "net/spare_blocks.h"

#include "base/memory.h"
#include "support/machine_test.h"

namespace {

using SpareBlocksTest = MachineTest;

TEST_F(SpareBlocksTest, OnlyAsManySmallBlocksAreKeptAsThereAreSlots) {
  std::array<SpareBlocks::Block*, 2> Slots{};
  SpareBlocks Spares(Slots);
  // The list takes all four before the first is given back, so of the three small blocks two find
  // a slot and one does not.
  for (void* Block :
       {Spares.Take(SpareBlocks::BlockSize + 1), Spares.Take(1), Spares.Take(2), Spares.Take(3)}) {
    Spares.Give(Block);
  }

  // With allocation failing from here on, a block that still comes must be a kept one.
  FailFromNth(Fault::Allocation, 1);
  EXPECT_EQ(Spares.Take(SpareBlocks::BlockSize + 1), nullptr);
  const std::array Reused{Spares.Take(SpareBlocks::BlockSize), Spares.Take(8)};
  EXPECT_EQ(Spares.Take(8), nullptr);
  EXPECT_NE(Reused[0], Reused[1]);
  for (void* Block : Reused) {
    ASSERT_NE(Block, nullptr);
    SetMem(Block, SpareBlocks::BlockSize, 0xEE);
    Spares.Give(Block);
  }
  Spares.Clear();
  ExpectNoLeaks();
}

}  // namespace
