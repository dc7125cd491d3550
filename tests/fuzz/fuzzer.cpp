// The libFuzzer program. FUZZ_TARGET names the target; tools/fuzz sets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string_view>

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

// With -jobs, libFuzzer's first process only starts the workers and runs no input itself.
bool OnlyStartsWorkers(std::span<char*> Arguments) {
  return std::ranges::any_of(Arguments, [](std::string_view Argument) {
    return Argument.starts_with("-jobs=") && Argument != "-jobs=0";
  });
}

// Never destroyed: a machine cannot be powered off once the process has begun to end.
Feeder* gFeed = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Count, char*** Arguments) {
  testing::InitGoogleTest();
  testing::UnitTest::GetInstance()->listeners().Append(new AbortOnFailure);
  const FuzzTarget& Target = ChosenTarget();
  if (!OnlyStartsWorkers({*Arguments, static_cast<std::size_t>(*Count)})) {
    gFeed = new Feeder(Target.MakeFeeder());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const UINT8* Data, size_t Size) {
  (*gFeed)({Data, Size});
  return 0;
}
