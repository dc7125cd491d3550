#include "net/spare_slots.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Item {
  bool SeenWhileKept = false;  // outside the kept bytes
  UINTN Room = 0;
  std::array<UINT8, 24> Data{};

  ByteSpan KeptBytes() const { return BytesAt(&Room, sizeof(Item) - sizeof(UINTN)); }
};
static_assert(sizeof(Item) == 40);

std::vector<Item*> gEnded;

struct EndItem {
  void operator()(Item* Ended) const {
    gEnded.push_back(Ended);
    delete Ended;
  }
};

class SpareSlotsTest : public testing::Test {
protected:
  void SetUp() override { gEnded.clear(); }
  void TearDown() override { Spares.Clear(); }

  Item* Kept(UINTN Room) {
    Item* Made = new Item{.Room = Room};
    Spares.Give(Made);
    return Made;
  }

  std::array<Item*, 2> Slots{};
  SpareSlots<Item, EndItem> Spares{Slots};
};

TEST_F(SpareSlotsTest, WhatCannotBeKeptIsEnded) {
  Item* const Small = Kept(1);
  Item* const Large = Kept(4);
  Item* const Extra = Kept(2);
  EXPECT_EQ(gEnded, std::vector<Item*>{Extra});

  EXPECT_EQ(Spares.Take([](const Item& Spare) { return Spare.Room >= 3; }), Large);
  EXPECT_EQ(Spares.Take([](const Item& Spare) { return Spare.Room >= 3; }), nullptr) << "too small";
  EXPECT_EQ(Spares.Take(), Small) << "it was kept again";
  EXPECT_EQ(Spares.Take(), nullptr);
  delete Small;
  delete Large;
}

// A notification may come while a kept one is being looked at, and take from the same slots.
TEST_F(SpareSlotsTest, WhatIsBeingLookedAtIsOutOfReach) {
  Item* const Large = Kept(4);
  Item* const Small = Kept(1);
  Item* Meanwhile = nullptr;
  const auto Fits = [&](const Item& Spare) {
    Meanwhile = Meanwhile != nullptr ? Meanwhile : Spares.Take();
    return Spare.Room >= 3;
  };
  EXPECT_EQ(Spares.Take(Fits), Large);
  EXPECT_EQ(Meanwhile, Small);
  EXPECT_EQ(Spares.Take(), nullptr);
  delete Large;
  delete Small;
}

#if __has_feature(address_sanitizer)

TEST_F(SpareSlotsTest, WhatIsKeptCannotBeTouched) {
  Item* const Spare = Kept(1);
  EXPECT_FALSE(__asan_address_is_poisoned(&Spare->SeenWhileKept));
  EXPECT_TRUE(__asan_address_is_poisoned(&Spare->Room));
  EXPECT_TRUE(__asan_address_is_poisoned(&Spare->Data.back()));
  EXPECT_DEATH(Spare->Data[3] = 1, "use-after-poison");

  ASSERT_EQ(Spares.Take(), Spare);
  Spare->Data.fill(1);
  Spares.Give(Spare);
  Spares.Clear();
  EXPECT_EQ(gEnded, std::vector<Item*>{Spare}) << "revealed before it was ended";
}

#endif

}  // namespace
