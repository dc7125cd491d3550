// Notices that a program is waiting for a key. Whether it waits for the event or polls, the keyboard sees
// the same thing: one fruitless request after another.
#pragma once

#include "qemu/reporter.h"

namespace qemu {

class WaitWatcher {
public:
  explicit WaitWatcher(Reporter Listener) : mListener(Listener) {}

  // Reports each whole second of an unbroken wait.
  void NoteRequest(bool KeyWasThere);

private:
  Reporter mListener;
  UINT64 mWaitStart = 0;  // in timer counts
  UINT64 mLastRequest = 0;
  UINT64 mSecondsReported = 0;
};

}  // namespace qemu
