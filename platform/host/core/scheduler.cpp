#include "host/core/scheduler.h"

#include <algorithm>
#include <thread>

#include "host/core/scoped_value.h"

namespace host {

using namespace std::chrono_literals;

namespace {

// What a poll costs in virtual time. It costs less in a notification, or a busy periodic one would be due
// again before it had ended.
constexpr Ticks PollCost = 100us;
constexpr Ticks NotificationPollCost = 2us;

constexpr Ticks InterruptPeriod = 2ms;
constexpr Ticks LongestIdleStep = 1s;

// Code that asks for a key this often, and gets nothing done in between, is waiting for one.
constexpr UINTN KeyPollsThatMakeAWait = 200;
constexpr Ticks IdleKeyPollCost = 100ms;

}  // namespace

Scheduler::Scheduler(Clock& Time, Events& AllEvents, std::function<void()> Interrupt)
    : mClock(Time),
      mEvents(AllEvents),
      mInterrupt(std::move(Interrupt)),
      mDeadline(Time.IsReal() ? Forever : LongRun),
      mRunLength(mDeadline) {}

// A stall is what the caller asked for, however long, so one longer than a whole run is told apart from a
// wait that nothing ends. It stops the run as it is asked for: the run would end within it anyway, and
// sitting out the rest of the run first would only fire the periodic timers of an idle machine, some
// hundreds of thousands of times.
EFI_STATUS Scheduler::Stall(UINTN Microseconds) {
  constexpr UINTN Longest = floor<std::chrono::microseconds>(Forever).count();
  const Ticks Asked = std::chrono::microseconds(std::min(Microseconds, Longest));
  if (Asked > mRunLength) {
    ReachLimit(StopReason::LongStall);
  }
  Pass(Asked);
  return EFI_SUCCESS;
}

EFI_STATUS Scheduler::CheckEvent(EFI_EVENT Event) {
  Poll();
  UINTN Index = 0;
  const EFI_STATUS Status = CheckAll({&Event, 1}, Index);
  if (Status == EFI_NOT_READY && mKeyWasWanted && !mIsChecking) {
    NoteEmptyKeyPoll();
  }
  return Status;
}

EFI_STATUS Scheduler::WaitForEvent(UINTN Count, const EFI_EVENT* List, UINTN* Index) {
  if (Count == 0 || List == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (mEvents.Tpl() != TPL_APPLICATION) {
    return EFI_UNSUPPORTED;
  }
  const Ticks Start = mClock.Now();
  UINTN Unwanted = 0;
  for (;;) {
    const EFI_STATUS Status = CheckAll({List, Count}, Index != nullptr ? *Index : Unwanted);
    if (Status != EFI_NOT_READY) {
      return Status;
    }
    Idle({List, Count}, Start);
  }
}

void Scheduler::Poll() {
  const Ticks Cost = mEvents.IsNotifying() ? NotificationPollCost : PollCost;
  Pass(mClock.IsReal() ? Ticks::zero() : Cost);
}

void Scheduler::NoteKeyWanted(bool CanCome) {
  mKeyCanCome = CanCome;
  if (mIsChecking) {
    mKeyWasWanted = true;  // dealt with once the notification is over
  } else {
    NoteEmptyKeyPoll();
  }
}

void Scheduler::NoteProgress() {
  mEmptyKeyPolls = 0;
  mKeyWaitStart.reset();
}

void Scheduler::SetLimits(Ticks KeyWait, Ticks Run) {
  mKeyWaitLimit = KeyWait;
  mDeadline = mClock.Now() + Run;
  mRunLength = Run;
  NoteProgress();
}

EFI_STATUS Scheduler::CheckAll(std::span<const EFI_EVENT> List, UINTN& Index) {
  mKeyWasWanted = mKeyWasWanted && mIsChecking;
  const ScopedValue Checking(mIsChecking, true);
  for (UINTN Position = 0; Position < List.size(); ++Position) {
    if (const EFI_STATUS Status = mEvents.Check(List[Position]); Status != EFI_NOT_READY) {
      Index = Position;
      return Status;
    }
  }
  return EFI_NOT_READY;
}

void Scheduler::Idle(std::span<const EFI_EVENT> List, Ticks WaitStart) {
  if (mKeyWasWanted && !mKeyCanCome) {
    WaitInVainForKey(LongestIdleStep, List.size() == 1);
    return;
  }
  const bool WillEnd =
      mKeyWasWanted || std::ranges::any_of(List, std::bind_front(&Events::IsArmed, &mEvents));
  if (!WillEnd && !mKeyCanCome && mClock.Now() - WaitStart > LongWait) {
    throw Stop(StopReason::EndlessWait, "waiting for an event that nothing signals");
  }
  const bool NothingIsDue = !WillEnd && !mKeyCanCome && mEvents.NextTimer() == Forever;
  Step(mClock.Now() + LongestIdleStep, NothingIsDue);
}

void Scheduler::NoteEmptyKeyPoll() {
  if (++mEmptyKeyPolls < KeyPollsThatMakeAWait) {
    return;
  }
  if (mKeyCanCome) {
    Pass(InterruptPeriod);  // spares the processor
  } else {
    WaitInVainForKey(IdleKeyPollCost, false);
  }
}

// A timer may yet end such a wait, but nobody gains by sitting it out in real time.
void Scheduler::WaitInVainForKey(Ticks Longest, bool NothingElseCanHappen) {
  const Ticks Now = mClock.Now();
  mKeyWaitStart = mKeyWaitStart.value_or(Now);
  if (mKeyWaitLimit != Forever && (NothingElseCanHappen || Now - *mKeyWaitStart >= mKeyWaitLimit)) {
    ReachLimit(StopReason::NoKey);
  } else {
    Step(Now + Longest, true);
  }
}

void Scheduler::Pass(Ticks Duration) {
  const Ticks End = mClock.Now() + Duration;
  do {
    Step(End, false);
  } while (mClock.Now() < End);
}

// Moves on to the next moment at which something happens, and lets it happen.
void Scheduler::Step(Ticks Latest, bool Skip) {
  if (mClock.Now() >= mDeadline) {
    ReachLimit(StopReason::EndlessWait);
    return;
  }
  const Ticks Next = std::min({Latest, mEvents.NextTimer(), mDeadline});
  if (Skip || !mClock.IsReal()) {
    mClock.SkipTo(Next);
  } else {
    std::this_thread::sleep_for(std::min(Next - mClock.Now(), InterruptPeriod));
  }
  mEvents.FireDueTimers();
  if (mEvents.Tpl() < TPL_NOTIFY && mClock.Now() - mLastInterrupt >= InterruptPeriod) {
    mLastInterrupt = mClock.Now();
    const EFI_TPL Before = mEvents.RaiseTPL(TPL_NOTIFY);
    mInterrupt();
    mEvents.RestoreTPL(Before);
  }
}

void Scheduler::ReachLimit(StopReason Reason) {
  if (!OnLimit || !OnLimit(Reason)) {
    throw Stop(Reason, Reason == StopReason::NoKey       ? "waiting for a key that cannot come"
                       : Reason == StopReason::LongStall ? "asked to stall past the end of the run"
                                                         : "still waiting or polling when time ran out");
  }
}

}  // namespace host
