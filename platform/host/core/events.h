// Events, their timers, and the priority levels at which their notifications run.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>

#include "host/core/clock.h"
#include "host/core/guid_order.h"
#include "host/core/ledger.h"

namespace host {

class Events {
public:
  Events(const Clock& Time, Ledger& Held, FaultPlan& Faults) : mClock(Time), mHeld(Held), mFaults(Faults) {}

  EFI_TPL RaiseTPL(EFI_TPL NewTpl);
  void RestoreTPL(EFI_TPL OldTpl);
  EFI_STATUS CreateEvent(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, void* Context, EFI_EVENT* Handle);
  EFI_STATUS CreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, void* Context,
                           const EFI_GUID* Group, EFI_EVENT* Handle);
  EFI_STATUS SetTimer(EFI_EVENT Handle, EFI_TIMER_DELAY Type, UINT64 Delay);
  EFI_STATUS SignalEvent(EFI_EVENT Handle);
  EFI_STATUS CloseEvent(EFI_EVENT Handle);
  // CheckEvent, without the passing of time.
  EFI_STATUS Check(EFI_EVENT Handle);

  void SignalGroup(const EFI_GUID& Group);
  void FireDueTimers();
  Ticks NextTimer() const { return mTimers.empty() ? Forever : mTimers.begin()->first; }
  bool IsArmed(EFI_EVENT Handle) { return Find(Handle).Timer.has_value(); }

  EFI_TPL Tpl() const { return mTpl; }
  bool IsNotifying() const { return mNotifyDepth > 0; }

  // After a stop, contexts may lie in frames that are gone, so nothing is notified any more.
  void Halt();

private:
  struct Event;
  using Timers = std::multimap<Ticks, Event*>;
  using Queue = std::multimap<EFI_TPL, Event*, std::greater<>>;

  struct Event {
    UINT32 Type;
    EFI_TPL Tpl;
    EFI_EVENT_NOTIFY Notify;
    void* Context;
    std::list<Event*>* Group = nullptr;
    bool IsSignalled = false;
    Ticks Period{};
    std::optional<Timers::iterator> Timer;
    std::optional<Queue::iterator> Queued;
  };

  Event& Find(EFI_EVENT Handle);
  void Signal(Event& Target);
  void Enqueue(Event& Target);
  void Disarm(Event& Target);
  void Dispatch();

  const Clock& mClock;
  Ledger& mHeld;
  FaultPlan& mFaults;
  std::map<EFI_EVENT, std::unique_ptr<Event>> mEvents;
  std::map<EFI_GUID, std::list<Event*>, GuidOrder> mGroups;
  Timers mTimers;
  Queue mQueue;
  EFI_TPL mTpl = TPL_APPLICATION;
  UINTN mNotifyDepth = 0;
  bool mIsHalted = false;
};

}  // namespace host
