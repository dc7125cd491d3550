#include "qemu/wait_watcher.h"

#include "base/processor.h"

namespace qemu {

void WaitWatcher::NoteRequest(bool KeyWasThere) {
  const UINT64 Now = ProcessorTimerCount();
  const UINT64 Second = ProcessorTimerFrequency();

  // A countdown, which looks once a second, is not a wait.
  if (KeyWasThere || Now - mLastRequest > Second / 2) {
    mWaitStart = Now;
    mSecondsReported = 0;
  }
  mLastRequest = Now;

  if ((Now - mWaitStart) / Second > mSecondsReported) {
    mListener.WaitingForKey(++mSecondsReported);
  }
}

}  // namespace qemu
