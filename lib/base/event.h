// An event that closes itself. Closing also cancels its timer and any notification that has not yet run.
#pragma once

#include <span>

#include "base/record.h"
#include "base/services.h"

// Timer periods count units of 100 ns.
constexpr UINT64 Milliseconds(UINT64 Count) { return Count * 10'000; }
constexpr UINT64 Seconds(UINT64 Count) { return Milliseconds(Count * 1000); }

class Event {
public:
  constexpr Event() = default;
  constexpr explicit Event(EFI_EVENT Handle) : mHandle(Handle) {}
  Event(Event&& Other) : mHandle(Other.Release()) {}
  Event& operator=(Event Other) {
    std::swap(mHandle, Other.mHandle);
    return *this;
  }
  ~Event();

  // Without arguments, a plain event to signal and to check.
  static Result<Event> Create(UINT32 Type = 0, EFI_TPL NotifyTpl = TPL_CALLBACK,
                              EFI_EVENT_NOTIFY Notify = nullptr, void* Context = nullptr);

  // Calls a member when signalled: `Event::Calling<&Service::OnTick>(*this, TPL_CALLBACK, EVT_TIMER)`.
  template <auto Method>
  static Result<Event> Calling(RecordWith<Method>& Target, EFI_TPL NotifyTpl, UINT32 OtherType = 0) {
    const auto Notify = [](EFI_EVENT, void* Context) {
      (static_cast<RecordWith<Method>*>(Context)->*Method)();
    };
    return Create(EVT_NOTIFY_SIGNAL | OtherType, NotifyTpl, Notify, &Target);
  }

  // A running timer to check or to wait for.
  static Result<Event> Timer(EFI_TIMER_DELAY Kind, UINT64 Period);

  EFI_EVENT Handle() const { return mHandle; }
  explicit operator bool() const { return mHandle != nullptr; }
  [[nodiscard]] EFI_EVENT Release() { return std::exchange(mHandle, nullptr); }

  void Signal() const { Ignore(gBS->SignalEvent(mHandle)); }
  EFI_STATUS SetTimer(EFI_TIMER_DELAY Kind, UINT64 Period) const {
    return gBS->SetTimer(mHandle, Kind, Period);
  }

  // Whether it was signalled. Asking clears it.
  bool Check() const { return gBS->CheckEvent(mHandle) == EFI_SUCCESS; }

private:
  EFI_EVENT mHandle = nullptr;
};

// Gives the index of the event that ended the wait.
Result<UINTN> WaitForAny(std::span<const EFI_EVENT> Events);
inline EFI_STATUS WaitFor(EFI_EVENT Handle) { return StatusOf(WaitForAny({&Handle, 1})); }
