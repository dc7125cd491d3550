// Runs inputs in copies of this process, so that nothing an input changes outlasts it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/memory.h"

class KeptFolders;

// Each input runs in a child made with fork(), which ends with it. The children are made by a keeper, a copy
// of this process as it was when the first input came, and the next child is made while one runs, without
// this process waiting for it, so that a run costs little more than the input itself. Under libFuzzer, what
// the child's run taught it (the coverage counters, and the comparisons that guide its mutations) is read
// out of the child's memory as if this process had run the input (fuzz/fuzzer_feedback.h). The temporary
// folders are put back as they were before the first run (fuzz/kept_folders.h).
//
// A child must find this process as it was when the first input came, so nothing here may change in between.
class CopiedRuns {
public:
  using Body = std::function<void(ByteSpan Input)>;

  explicit CopiedRuns(Body Run);
  CopiedRuns(const CopiedRuns&) = delete;
  CopiedRuns& operator=(const CopiedRuns&) = delete;
  ~CopiedRuns();

  // False if the child failed a test, threw, died or hung; it has printed why.
  bool Run(ByteSpan Input);

  // What a hang is, for every instance. The fuzzer ends this process for a hang itself, but from here it
  // sees only this process waiting: so once an input has run for `After` in its copy, the copy prints where
  // it is and ends, and the run waits up to `Grace` more for the fuzzer's own report before it fails.
  // Without a limit, which is the default, a run waits for its copy as long as it takes.
  struct HangLimit {
    std::chrono::milliseconds After;
    std::chrono::milliseconds Grace;
  };
  static void ShowHangs(std::optional<HangLimit> Limit) { sHangLimit = Limit; }

  // The runs so far, in every instance, whose child opened a shared object that this process has not:
  // libFuzzer heard nothing of that object's counters, nor of anything that the run compared.
  static std::size_t RunsThatOpenedObjects() { return sRunsThatOpenedObjects; }

private:
  struct Child {
    pid_t Id;    // 0 until the keeper has said it
    int Input;   // the write end of its pipe
    int Answer;  // the read end of its pipe
  };
  // The bits of a child's answer.
  static constexpr char Passed = 1;
  static constexpr char SameObjects = 2;  // it loaded nothing that this process has not

  void StartKeeper();
  void StopKeeper();
  [[noreturn]] void Keep(int Socket);
  Child Order();
  pid_t Delivered();
  [[noreturn]] void Serve(int Input, int Answer);
  void Drop(const Child& Ended);
  bool AnswersInTime(const Child& Running, std::chrono::steady_clock::time_point Began) const;
  void ShowWhereItHangs(const Child& Hanging);

  Body mRun;
  pid_t mKeeper = 0;
  int mKeeperSocket = -1;
  std::optional<Child> mSpare;
  std::vector<pid_t> mEnding;
  std::unique_ptr<KeptFolders> mFolders;
  std::size_t mObjects = 0;
  static inline std::size_t sRunsThatOpenedObjects = 0;
  static inline std::optional<HangLimit> sHangLimit;
};
