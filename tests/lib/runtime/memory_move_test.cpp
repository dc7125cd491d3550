#include "runtime/memory_move.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// One page that can be read and written between two that cannot, so that a read of a word that holds no
// byte of a move's range faults when the range touches either end of the page.
class GuardedPage {
public:
  GuardedPage() : Size(static_cast<UINTN>(sysconf(_SC_PAGESIZE))) {
    void* Mapped = mmap(nullptr, 3 * Size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(Mapped, MAP_FAILED);
    Mapping = static_cast<UINT8*>(Mapped);
    EXPECT_EQ(mprotect(Mapping + Size, Size, PROT_READ | PROT_WRITE), 0);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  ~GuardedPage() { munmap(Mapping, 3 * Size); }

  UINT8* Begin() const { return Mapping + Size; }
  const UINTN Size;

private:
  UINT8* Mapping = nullptr;
};

// What memmove must leave: the destination holds the source as it was before, and nothing else changed.
std::vector<UINT8> Expected(const UINT8* Page, UINTN PageSize, UINTN To, UINTN From, UINTN Length) {
  std::vector<UINT8> Result(Page, Page + PageSize);
  const std::vector<UINT8> Source(Page + From, Page + From + Length);
  for (UINTN Index = 0; Index < Length; ++Index) {
    Result[To + Index] = Source[Index];
  }
  return Result;
}

TEST(MemoryMoveTest, EveryAlignmentAndOverlapAgreesWithAByteLoop) {
  GuardedPage Page;
  constexpr UINTN kOffsets = 16;
  constexpr UINTN kLongest = 64;
  for (UINTN SourceOffset = 0; SourceOffset < kOffsets; ++SourceOffset) {
    for (UINTN DestinationOffset = 0; DestinationOffset < kOffsets; ++DestinationOffset) {
      for (UINTN Length = 0; Length <= kLongest; ++Length) {
        const UINTN Lowest = std::min(SourceOffset, DestinationOffset);
        const UINTN Span = std::max(SourceOffset, DestinationOffset) + Length - Lowest;
        // Where the two ranges together begin: aligned as the offsets say in the middle of the page, and
        // flush against either end of it.
        for (const UINTN Start : {64 + Lowest, UINTN{0}, Page.Size - Span}) {
          UINT8* const Bytes = Page.Begin();
          for (UINTN Index = 0; Index < Page.Size; ++Index) {
            Bytes[Index] = static_cast<UINT8>(Index * 7 + 1);
          }
          const UINTN From = Start + SourceOffset - Lowest;
          const UINTN To = Start + DestinationOffset - Lowest;
          const auto Want = Expected(Bytes, Page.Size, To, From, Length);
          memory_move::Move(Bytes + To, Bytes + From, Length);
          ASSERT_TRUE(std::equal(Want.begin(), Want.end(), Bytes))
              << "from +" << From << " to +" << To << ", " << Length << " bytes";
        }
      }
    }
  }
}

}  // namespace
