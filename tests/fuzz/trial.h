// A fuzz target is a test fixture with a routine `void Feed(ByteSpan Input)` that takes any bytes. Whatever
// would fail a test is a finding: an assertion, a leak, a stop of the machine, a sanitizer's report.
#pragma once

#include <algorithm>

#include "fuzz/targets.h"
#include "support/machine_test.h"

template <class Fixture>
class Trial : public Fixture {
public:
  Trial() { this->SetUp(); }
  ~Trial() override { this->TearDown(); }

private:
  void TestBody() override {}
};

// Each input gets a machine of its own.
template <class Fixture>
Feeder OnFreshMachines() {
  return [](ByteSpan Input) { Trial<Fixture>().Feed(Input); };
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
