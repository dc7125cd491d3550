#include "fuzz/failure_count.h"

#include <gtest/gtest.h>

namespace {

class FailureCount : public testing::EmptyTestEventListener {
public:
  std::size_t Now() const { return mCount; }

private:
  void OnTestPartResult(const testing::TestPartResult& Result) override { mCount += Result.failed() ? 1 : 0; }

  std::size_t mCount = 0;
};

}  // namespace

// The listener counts from the first call on, so call it once before the failures that matter.
std::size_t TestFailuresSoFar() {
  static FailureCount* Counter = [] {
    auto* Made = new FailureCount;  // the listeners own it
    testing::UnitTest::GetInstance()->listeners().Append(Made);
    return Made;
  }();
  return Counter->Now();
}
