// What a copy's run taught libFuzzer, read out of the copy as if this process had run the input. This is
// the one place that knows libFuzzer's internals; all that the rest of the fuzzing machinery uses of
// libFuzzer are its documented flags and functions.
//
// It depends on:
//
// - The coverage counters being the sections "__sancov_cntrs" of the program and of each shared object,
//   which the compiler's inline 8-bit counters make and libFuzzer clears before each run and reads after
//   it. They are read at the same addresses in the copy.
// - libFuzzer's object `fuzzer::TPC` (its class TracePC), found by its mangled name `_ZN6fuzzer3TPCE` in
//   the program's table of symbols, holding the tables of recent comparisons and the value profile's map
//   within itself rather than behind pointers, so that the bytes of the object at its address are all of
//   them. It also holds what libFuzzer has learnt since the copy was made, so of it only the pieces that
//   the copy's run changed are taken.
// - libFuzzer looking at the clock every half of its -timeout and a second more, and reporting a hang at
//   the first look after the time-out (fuzz/fuzzer.cpp, which has each copy show its stack a second before
//   and then waits for the report).
//
// An upgrade of libFuzzer or of the compiler that renamed `fuzzer::TPC` or the counters' sections stops the
// first copied run with an error that names what is missing. One that moved the tables out of the object
// would go unnoticed here, and shows as the planted-fault drill's plants no longer being found by `CMP`
// mutations (see docs/developing.md): run the drill after every upgrade. One that looked at the clock less
// often shows as a hang that ends with "the input hung in its copy of the machine" and no report of
// libFuzzer's.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <span>
#include <vector>

struct dl_phdr_info;

class FuzzerFeedback {
public:
  // Never destroyed, like libFuzzer's own state.
  static FuzzerFeedback& Only();

  // Finds the program's and the objects' counters, as far as they are loaded.
  void Survey();
  // As a copy is made that the next copies are made from: what the comparisons of each of them begin with.
  void Remember();
  // From a copy that has run and not yet ended. False if its memory cannot be read. The comparisons are
  // taken only if asked for: a copy that loaded an object of its own has changed libFuzzer's list of
  // counters in `fuzzer::TPC` too.
  bool Take(pid_t Copy, bool WithComparisons);

private:
  FuzzerFeedback() = default;

  void Parse(const dl_phdr_info& Info);
  std::span<std::uint8_t> Start() { return mOwn.last(mComparisons.size()); }

  std::map<std::uintptr_t, std::vector<std::span<std::uint8_t>>> mObjects;
  std::vector<std::span<std::uint8_t>> mCounters;
  std::span<std::uint8_t> mComparisons;
  bool mIsUnderFuzzer = false;
  // What is read out of a copy, and then what its comparisons began with. Only this process needs it.
  std::span<std::uint8_t> mOwn;
};
