// The libFuzzer program. FUZZ_TARGET names the target; tools/fuzz sets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz/copied_run.h"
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

// libFuzzer stops growing its inputs step by step once a program has a mutator of its own, so the step
// that it takes by default is asked for.
void KeepGrowingInputsSlowly(int* Count, char*** Arguments) {
  const std::span<char*> Given(*Arguments, static_cast<std::size_t>(*Count));
  if (std::ranges::any_of(Given,
                          [](std::string_view Argument) { return Argument.starts_with("-len_control="); })) {
    return;
  }
  static std::vector<char*> Extended;
  Extended.assign(Given.begin(), Given.end());
  static char LenControl[] = "-len_control=100";
  Extended.push_back(LenControl);
  Extended.push_back(nullptr);
  *Count = static_cast<int>(Extended.size() - 1);
  *Arguments = Extended.data();
}

// libFuzzer ends a run that takes longer than its -timeout, 1200 s unless it is given, with a report of this
// process's stack, which shows only its wait for a copy: so a copy prints its own a second before. libFuzzer
// looks at the time every half of the limit and a second, so its report comes within the limit after that.
void ShowHangsInCopies(std::span<char*> Arguments) {
  int Seconds = 1200;
  for (const std::string_view Argument : Arguments) {
    if (const std::string_view Flag = "-timeout="; Argument.starts_with(Flag)) {
      std::from_chars(Argument.data() + Flag.size(), Argument.data() + Argument.size(), Seconds);
    }
  }
  if (Seconds > 1) {
    CopiedRuns::ShowHangs(
        {{.After = std::chrono::seconds(Seconds - 1), .Grace = std::chrono::seconds(Seconds)}});
  }
}

// Never destroyed: a machine cannot be powered off once the process has begun to end.
Feeder* gFeed = nullptr;
const FuzzTarget* gTarget = nullptr;

}  // namespace

extern "C" size_t LLVMFuzzerMutate(UINT8* Data, size_t Size, size_t MaxSize);

extern "C" int LLVMFuzzerInitialize(int* Count, char*** Arguments) {
  testing::InitGoogleTest();
  testing::UnitTest::GetInstance()->listeners().Append(new AbortOnFailure);
  KeepGrowingInputsSlowly(Count, Arguments);
  gTarget = &ChosenTarget();
  ShowHangsInCopies({*Arguments, static_cast<std::size_t>(*Count)});
  if (!OnlyStartsWorkers({*Arguments, static_cast<std::size_t>(*Count)})) {
    gFeed = new Feeder(gTarget->MakeFeeder());
  }
  return 0;
}

// A target without a mutation of its own gets libFuzzer's, as if there were none.
extern "C" size_t LLVMFuzzerCustomMutator(UINT8* Data, size_t Size, size_t MaxSize, unsigned Seed) {
  if (gTarget->Mutate == nullptr) {
    return LLVMFuzzerMutate(Data, Size, MaxSize);
  }
  return gTarget->Mutate({Data, MaxSize}, Size, Seed, LLVMFuzzerMutate);
}

extern "C" int LLVMFuzzerTestOneInput(const UINT8* Data, size_t Size) {
  (*gFeed)({Data, Size});
  return 0;
}
