// Runs inputs in copies of this process, so that nothing an input changes outlasts it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "base/memory.h"

// Each input runs in a child made with fork(), which ends with it. The children are made by a keeper, a copy
// of this process as it was when the first input came, and the next child is made while one runs, without
// this process waiting for it, so that a run costs little more than the input itself. Under libFuzzer, what
// the child's run taught it (the coverage counters, and the comparisons that guide its mutations) is read
// out of the child's memory as if this process had run the input. The temporary folders are put back as
// they were before the first run.
//
// A child must find this process as it was when the first input came, so nothing here may change in between.
class CopiedRuns {
public:
  using Body = std::function<void(ByteSpan Input)>;

  explicit CopiedRuns(Body Run);
  CopiedRuns(const CopiedRuns&) = delete;
  CopiedRuns& operator=(const CopiedRuns&) = delete;
  ~CopiedRuns();

  // False if the child failed a test, threw or died; it has printed why.
  bool Run(ByteSpan Input);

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
  void WatchFolders();
  bool FoldersHaveChanged();
  void PutFoldersBack();

  Body mRun;
  pid_t mKeeper = 0;
  int mKeeperSocket = -1;
  std::optional<Child> mSpare;
  std::vector<pid_t> mEnding;
  struct Folder;
  std::vector<Folder> mFolders;
  int mWatch = -1;  // inotify, over every directory of the folders
  std::size_t mObjects = 0;
  static inline std::size_t sRunsThatOpenedObjects = 0;
};
