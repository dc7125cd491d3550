// Lets time pass while code stalls, waits or polls, and notices when it waits in vain.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "host/core/events.h"

namespace host {

class Scheduler {
public:
  // Time enough for any countdown or pop-up to end by itself.
  static constexpr Ticks LongWait = std::chrono::minutes(5);
  // Time enough for anything that a test runs.
  static constexpr Ticks LongRun = std::chrono::hours(1);

  // Interrupt polls the devices.
  Scheduler(Clock& Time, Events& AllEvents, std::function<void()> Interrupt);

  EFI_STATUS Stall(UINTN Microseconds);
  EFI_STATUS CheckEvent(EFI_EVENT Event);
  EFI_STATUS WaitForEvent(UINTN Count, const EFI_EVENT* List, UINTN* Index);

  void Pass(Ticks Duration);
  // One turn of a polling loop.
  void Poll();

  void NoteKeyWanted(bool CanCome);
  // Something was done that a loop waiting for a key would not do.
  void NoteProgress();

  // From now, code may wait so long for a key that cannot come, and run so long in all.
  void SetLimits(Ticks KeyWait, Ticks Run);
  // Reaching a limit stops the machine, unless this sets new ones and answers true.
  std::function<bool(StopReason)> OnLimit;

private:
  EFI_STATUS CheckAll(std::span<const EFI_EVENT> List, UINTN& Index);
  void Idle(std::span<const EFI_EVENT> List, Ticks WaitStart);
  void NoteEmptyKeyPoll();
  void WaitInVainForKey(Ticks Longest, bool NothingElseCanHappen);
  void Step(Ticks Latest, bool Skip);
  void ReachLimit(StopReason Reason);

  Clock& mClock;
  Events& mEvents;
  std::function<void()> mInterrupt;
  Ticks mLastInterrupt{};

  Ticks mKeyWaitLimit = LongWait;
  Ticks mDeadline;
  Ticks mRunLength;

  bool mIsChecking = false;
  bool mKeyWasWanted = false;  // by the check in progress, or the last one
  bool mKeyCanCome = false;
  UINTN mEmptyKeyPolls = 0;
  std::optional<Ticks> mKeyWaitStart;
};

}  // namespace host
