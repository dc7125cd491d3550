#include "base/event.h"

Event::~Event() {
  if (mHandle != nullptr) {
    Ignore(gBS->CloseEvent(mHandle));
  }
}

Result<Event> Event::Create(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, void* Context) {
  EFI_EVENT Handle = nullptr;
  TRY(gBS->CreateEvent(Type, NotifyTpl, Notify, Context, &Handle));
  return Event(Handle);
}

Result<Event> Event::Timer(EFI_TIMER_DELAY Kind, UINT64 Period) {
  Event Made = TRY(Create(EVT_TIMER));
  TRY(Made.SetTimer(Kind, Period));
  return Made;
}

Result<UINTN> WaitForAny(std::span<const EFI_EVENT> Events) {
  UINTN Index = 0;
  TRY(gBS->WaitForEvent(Events.size(), Events.data(), &Index));
  return Index;
}
