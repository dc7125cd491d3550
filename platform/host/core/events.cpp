#include "host/core/events.h"

#include <algorithm>
#include <utility>

#include "host/core/scoped_value.h"

namespace host {
namespace {

constexpr UINT32 NotifyTypes = EVT_NOTIFY_WAIT | EVT_NOTIFY_SIGNAL;

// No periodic timer runs faster than the timer interrupt.
constexpr Ticks TimerTick = std::chrono::milliseconds(1);

bool IsValidType(UINT32 Type) {
  return Type == EVT_SIGNAL_EXIT_BOOT_SERVICES ||
         ((Type & ~(EVT_TIMER | EVT_RUNTIME | NotifyTypes)) == 0 && (Type & NotifyTypes) != NotifyTypes);
}

}  // namespace

EFI_TPL Events::RaiseTPL(EFI_TPL NewTpl) {
  if (NewTpl < mTpl || NewTpl > TPL_HIGH_LEVEL) {
    ReportMisuse("RaiseTPL from " + std::to_string(mTpl) + " to " + std::to_string(NewTpl));
  }
  return std::exchange(mTpl, NewTpl);
}

void Events::RestoreTPL(EFI_TPL OldTpl) {
  if (OldTpl > mTpl || OldTpl < TPL_APPLICATION) {
    ReportMisuse("RestoreTPL from " + std::to_string(mTpl) + " to " + std::to_string(OldTpl));
  }
  mTpl = OldTpl;
  Dispatch();
}

EFI_STATUS Events::CreateEvent(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, void* Context,
                               EFI_EVENT* Handle) {
  return CreateEventEx(Type, Tpl, Notify, Context, nullptr, Handle);
}

EFI_STATUS Events::CreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, void* Context,
                                 const EFI_GUID* Group, EFI_EVENT* Handle) {
  if (Handle == nullptr || !IsValidType(Type) ||
      (Group != nullptr && Type == EVT_SIGNAL_EXIT_BOOT_SERVICES)) {
    return EFI_INVALID_PARAMETER;
  }
  if ((Type & NotifyTypes) != 0 && (Notify == nullptr || Tpl <= TPL_APPLICATION || Tpl >= TPL_HIGH_LEVEL)) {
    return EFI_INVALID_PARAMETER;
  }
  if (mFaults.Fires(Fault::Allocation)) {
    return EFI_OUT_OF_RESOURCES;
  }
  auto Created = std::make_unique<Event>(Type, Tpl, Notify, Context);
  if (Group != nullptr) {
    Created->Group = &mGroups[*Group];
    Created->Group->push_back(Created.get());
  }
  *Handle = reinterpret_cast<EFI_EVENT>(Created.get());
  mHeld.Hold(*Handle, Ledger::Kind::Event);
  mEvents.emplace(*Handle, std::move(Created));
  return EFI_SUCCESS;
}

EFI_STATUS Events::SetTimer(EFI_EVENT Handle, EFI_TIMER_DELAY Type, UINT64 Delay) {
  if (Handle == nullptr || Type > TimerRelative || (Find(Handle).Type & EVT_TIMER) == 0) {
    return EFI_INVALID_PARAMETER;
  }
  Event& Target = Find(Handle);
  Disarm(Target);
  if (Type != TimerCancel) {
    const Ticks Interval(std::min<UINT64>(Delay, Forever.count()));
    Target.Period = Type == TimerPeriodic ? std::max(Interval, TimerTick) : Ticks::zero();
    Target.Timer = mTimers.emplace(mClock.Now() + std::max(Interval, Target.Period), &Target);
  }
  return EFI_SUCCESS;
}

EFI_STATUS Events::SignalEvent(EFI_EVENT Handle) {
  if (Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Signal(Find(Handle));
  Dispatch();
  return EFI_SUCCESS;
}

EFI_STATUS Events::CloseEvent(EFI_EVENT Handle) {
  if (Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Event& Target = Find(Handle);
  Disarm(Target);
  if (Target.Queued) {
    mQueue.erase(*Target.Queued);
  }
  if (Target.Group != nullptr) {
    Target.Group->remove(&Target);
  }
  mHeld.Release(Handle);
  mEvents.erase(Handle);
  return EFI_SUCCESS;
}

EFI_STATUS Events::Check(EFI_EVENT Handle) {
  if (Handle == nullptr || (Find(Handle).Type & EVT_NOTIFY_SIGNAL) != 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (Event& Target = Find(Handle); !Target.IsSignalled && (Target.Type & EVT_NOTIFY_WAIT) != 0) {
    Enqueue(Target);
    Dispatch();
  }
  return std::exchange(Find(Handle).IsSignalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

void Events::SignalGroup(const EFI_GUID& Group) {
  if (const std::list<Event*>& Members = mGroups[Group]; !Members.empty()) {
    Signal(*Members.front());
    Dispatch();
  }
}

void Events::FireDueTimers() {
  const Ticks Now = mClock.Now();
  while (NextTimer() <= Now) {
    const auto [Due, Target] = *mTimers.begin();
    Disarm(*Target);
    if (Target->Period != Ticks::zero()) {
      // Periods that were missed are not made up for.
      Target->Timer = mTimers.emplace((Due + Target->Period > Now ? Due : Now) + Target->Period, Target);
    }
    Signal(*Target);
  }
  Dispatch();
}

void Events::Halt() {
  mIsHalted = true;
  mTpl = TPL_APPLICATION;
}

Events::Event& Events::Find(EFI_EVENT Handle) {
  const auto Found = mEvents.find(Handle);
  if (Found == mEvents.end()) {
    ReportMisuse("an event was used that is closed or never existed");
  }
  return *Found->second;
}

void Events::Signal(Event& Target) {
  const auto Mark = [this](Event* Member) {
    Member->IsSignalled = true;
    if ((Member->Type & EVT_NOTIFY_SIGNAL) != 0) {
      Enqueue(*Member);
    }
  };
  if (Target.Group != nullptr) {
    std::ranges::for_each(*Target.Group, Mark);
  } else {
    Mark(&Target);
  }
}

void Events::Enqueue(Event& Target) {
  if (!Target.Queued) {
    Target.Queued = mQueue.emplace(Target.Tpl, &Target);
  }
}

void Events::Disarm(Event& Target) {
  if (const auto Timer = std::exchange(Target.Timer, std::nullopt)) {
    mTimers.erase(*Timer);
  }
}

void Events::Dispatch() {
  while (!mIsHalted && !mQueue.empty() && mQueue.begin()->first > mTpl) {
    const auto [Level, Target] = *mQueue.begin();
    mQueue.erase(mQueue.begin());
    Target->Queued.reset();
    const ScopedValue Raised(mTpl, Level);
    const ScopedValue Nested(mNotifyDepth, mNotifyDepth + 1);
    Target->Notify(reinterpret_cast<EFI_EVENT>(Target), Target->Context);
    if (mTpl != Level) {
      ReportMisuse("a notification returned at another priority level than it was called at");
    }
  }
}

}  // namespace host
