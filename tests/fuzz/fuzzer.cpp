// The libFuzzer program. FUZZ_TARGET names the target; tools/fuzz sets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "fuzz/targets.h"

namespace {

// libFuzzer keeps an input only if the process dies of it. The failure has been printed by then.
class AbortOnFailure : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& Result) override {
    if (Result.failed()) {
      std::abort();
    }
  }
};

const FuzzTarget& ChosenTarget() {
  const char* Name = std::getenv("FUZZ_TARGET");
  for (const FuzzTarget& Target : FuzzTargets) {
    if (Name != nullptr && Target.Name == Name) {
      return Target;
    }
  }
  std::cerr << "FUZZ_TARGET names no target\n";
  std::exit(EXIT_FAILURE);
}

// Never destroyed: a machine cannot be powered off once the process has begun to end.
Feeder* gFeed = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testing::InitGoogleTest();
  testing::UnitTest::GetInstance()->listeners().Append(new AbortOnFailure);
  gFeed = new Feeder(ChosenTarget().MakeFeeder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const UINT8* Data, size_t Size) {
  (*gFeed)({Data, Size});
  return 0;
}
