// A fuzz target is a test fixture with a routine `void Feed(ByteSpan Input)` that takes any bytes. Whatever
// would fail a test is a finding: an assertion, a leak, a stop of the machine, a sanitizer's report.
#pragma once

#include <algorithm>

#include "fuzz/copied_run.h"
#include "fuzz/targets.h"
#include "host/core/native_code.h"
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

// For a target whose inputs start images that the machine has not started in Prepare: opens their code here,
// as starting them would. A copy that opens an image itself gives libFuzzer neither the image's counters,
// which this process knows nothing of, nor what it compared (see CopiedRuns), and pays for the opening.
inline void OpenBeforehand(std::initializer_list<std::string_view> Images) {
  for (const std::string_view Name : Images) {
    if (!host::NativeCode::Take(std::string(Name))) {
      throw std::runtime_error("there is no image " + std::string(Name));
    }
  }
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
