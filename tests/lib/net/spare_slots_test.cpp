/*
 * Checks a store that keeps items in slots the caller provides and hands them out again. Items go
 * in by Give and come out by Take, with or without a test of fitness; one that finds no room is
 * ended, and Clear ends the rest. EndItem records ended pointers in gEnded, so tests can tell what
 * was ended and in what order. Some tests let another call cut in halfway, from the fitness test
 * or from a signal handler, and follow where the displaced item goes.
 */
#include "net/spare_slots.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace {

struct Item {
  bool SeenWhileKept = false;  // outside the kept bytes
  UINTN Room = 0;
  std::array<UINT8, 24> Data{};

  // Covers the last 32 of the 40 bytes, from Room to the end; these are closed to access while the
  // item is kept, and SeenWhileKept stays readable.
  ByteSpan KeptBytes() const { return BytesAt(&Room, sizeof(Item) - sizeof(UINTN)); }
};
static_assert(sizeof(Item) == 40);

// Holds pointers to deleted items, good for comparison but not for reading.
std::vector<Item*> gEnded;

struct EndItem {
  void operator()(Item* Ended) const {
#if __has_feature(address_sanitizer)
    EXPECT_EQ(__asan_region_is_poisoned(Ended, sizeof(*Ended)), nullptr) << "revealed before it was ended";
#endif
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
    // The pointer may already dangle here, when both slots were full and Give ended the item.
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
    // The first look takes again from inside: Large is out of its slot, so the inner Take gets
    // Small.
    Meanwhile = Meanwhile != nullptr ? Meanwhile : Spares.Take();
    return Spare.Room >= 3;
  };
  EXPECT_EQ(Spares.Take(Fits), Large);
  EXPECT_EQ(Meanwhile, Small);
  EXPECT_EQ(Spares.Take(), nullptr);
  delete Large;
  delete Small;
}

// One that a notification keeps in the slot being looked at, while the look decides against what it held,
// sends that one on to another slot.
TEST_F(SpareSlotsTest, WhatIsPutBackWhereAnotherCameMeanwhileMovesOn) {
  Item* const Looked = Kept(1);
  Item* const Meanwhile = new Item{.Room = 2};
  UINTN Looks = 0;
  EXPECT_EQ(Spares.Take([&](const Item&) {
    if (Looks++ == 0) {
      // The slot is empty while its item is looked at, so Meanwhile lands in it and Looked has to
      // go to the second.
      Spares.Give(Meanwhile);
    }
    return false;
  }),
            nullptr);
  EXPECT_EQ(Looks, 2U) << "met again in the next slot";
  EXPECT_EQ(Slots, (std::array<Item*, 2>{Meanwhile, Looked}));
  EXPECT_TRUE(gEnded.empty());
}

// A notification that keeps one between a look at a slot and the exchange, which a write fault on the slots'
// page stands for here: what the exchange gives back goes on to the next slot.
constinit SpareSlots<Item, EndItem>* gInterrupted = nullptr;
constinit Item* gMeanwhile = nullptr;
constinit void* gSlotsPage = nullptr;

void KeepMeanwhile(int, siginfo_t*, void*) {
  // The page must be writable before Give, which would otherwise fault within the handler; on
  // return the faulting write is run again.
  mprotect(gSlotsPage, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_READ | PROT_WRITE);
  gInterrupted->Give(std::exchange(gMeanwhile, nullptr));
}

TEST_F(SpareSlotsTest, WhatANotificationKeepsInTheSlotBeingFilledMovesOn) {
  const auto PageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* const Page = mmap(nullptr, PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(Page, MAP_FAILED);
  const std::span<Item*> OnPage(static_cast<Item**>(Page), 2);
  SpareSlots<Item, EndItem> Interrupted(OnPage);
  Item* const Given = new Item{.Room = 1};
  Item* const Meanwhile = new Item{.Room = 2};
  gInterrupted = &Interrupted;
  gMeanwhile = Meanwhile;
  gSlotsPage = Page;
  struct sigaction OnFault{};
  struct sigaction Before{};
  OnFault.sa_sigaction = KeepMeanwhile;
  OnFault.sa_flags = SA_SIGINFO;
  ASSERT_EQ(sigaction(SIGSEGV, &OnFault, &Before), 0);
  // Protected last, so that the first write Give makes to a slot is the one that faults.
  ASSERT_EQ(mprotect(Page, PageSize, PROT_READ), 0);
  Interrupted.Give(Given);
  sigaction(SIGSEGV, &Before, nullptr);

  EXPECT_EQ(gMeanwhile, nullptr) << "the notification came";
  EXPECT_EQ(OnPage[0], Given);
  EXPECT_EQ(OnPage[1], Meanwhile) << "displaced, and kept further on";
  // Must come before the page is unmapped, since the slots lie on it.
  Interrupted.Clear();
  EXPECT_EQ(gEnded, (std::vector<Item*>{Given, Meanwhile}));
  munmap(Page, PageSize);
}

#if __has_feature(address_sanitizer)

TEST_F(SpareSlotsTest, WhatIsKeptCannotBeTouched) {
  Item* const Spare = Kept(1);
  EXPECT_FALSE(__asan_address_is_poisoned(&Spare->SeenWhileKept));
  EXPECT_TRUE(__asan_address_is_poisoned(&Spare->Room));
  EXPECT_TRUE(__asan_address_is_poisoned(&Spare->Data.back()));
  // The death test runs in a child process, so the item here is unchanged.
  EXPECT_DEATH(Spare->Data[3] = 1, "use-after-poison");

  ASSERT_EQ(Spares.Take(), Spare);
  // This write would abort if Take had not opened the bytes again.
  Spare->Data.fill(1);
  Spares.Give(Spare);
  Spares.Clear();
  EXPECT_EQ(gEnded, std::vector<Item*>{Spare}) << "revealed before it was ended";
}

#endif

}  // namespace
