// A fuzz target is a test fixture with a routine `void Feed(ByteSpan Input)` that takes any bytes. Whatever
// would fail a test is a finding: an assertion, a leak, a stop of the machine, a sanitizer's report.
#pragma once

#include <algorithm>

#include "fuzz/copied_run.h"
#include "fuzz/targets.h"
#include "support/machine_test.h"

template <class Fixture>
class Trial : public Fixture {
public:
  Trial() { this->SetUp(); }
  ~Trial() override {
    if (!mHasEnded) {
      this->TearDown();
    }
  }

  void FeedToTheEnd(ByteSpan Input) {
    this->Feed(Input);
    mHasEnded = true;
    this->TearDown();
  }

private:
  void TestBody() override {}

  bool mHasEnded = false;
};

// Each input gets a machine of its own.
template <class Fixture>
Feeder OnFreshMachines() {
  return [](ByteSpan Input) { Trial<Fixture>().Feed(Input); };
}

// Each input gets a copy of one machine, made in another process with fork(), so the time that its images
// take to start is spent only once. The fixture may make the machine ready in `void Prepare()`, which runs
// once. Then Feed and TearDown run in the copy, which ends with them; a failure there fails here too.
template <class Fixture>
Feeder OnCopiesOfOneMachine() {
  auto Ready = std::make_shared<Trial<Fixture>>();
  if constexpr (requires { Ready->Prepare(); }) {
    Ready->Prepare();
  }
  auto Runs = std::make_shared<CopiedRuns>([Ready](ByteSpan Input) { Ready->FeedToTheEnd(Input); });
  return [Runs](ByteSpan Input) {
    if (!Runs->Run(Input)) {
      ADD_FAILURE() << "the input failed in its copy of the machine";
    }
  };
}

// Many times faster, but only for a target whose inputs cannot change what the next one meets.
// The target looks for leaks after each input itself.
template <class Fixture>
Feeder OnOneMachine() {
  return [Lasting = std::make_shared<Trial<Fixture>>()](ByteSpan Input) { Lasting->Feed(Input); };
}

inline std::string_view AsChars(ByteSpan Input) {
  return {reinterpret_cast<const char*>(Input.data()), Input.size()};
}
