#include "qemu/events.h"

#include "base/processor.h"
#include "base/scope.h"
#include "base/vector.h"
#include "qemu/boot_services.h"

namespace qemu {
namespace {

// One of U-Boot's signal events of TPL_NOTIFY, which notifies whoever has it at the moment.
struct LentEvent {
  EFI_EVENT Handle;
  EFI_EVENT_NOTIFY Notify;  // null while nobody has it
  void* Context;
  bool IsNotifying;
  bool IsRegistered;  // for a protocol, which only closing it ends
  bool MayBeQueued;   // signalled through U-Boot, which may hold the notification back until the level falls
};

constinit std::array<LentEvent, 16> gEvents{};
constinit EFI_BOOT_SERVICES gFirmware{};

// An event of type 0 is only signalled and checked, by hand; the shell checks one after every line of a
// script. U-Boot would walk all its timers at each check, so the platform keeps such events itself, and lets
// U-Boot see to its timers at most once a millisecond.
struct PlainEvent {
  bool InUse;
  bool IsSignalled;
  EFI_EVENT Arrival;  // U-Boot's, which signals this one when a protocol it was registered for arrives
};

constinit std::array<PlainEvent, 32> gPlainEvents{};
constinit EFI_EVENT gTimerPulse = nullptr;
constinit UINT64 gLastPulse = 0;

PlainEvent* PlainEventOf(EFI_EVENT Handle) {
  const UINTN Offset = reinterpret_cast<UINTN>(Handle) - reinterpret_cast<UINTN>(gPlainEvents.data());
  if (Offset >= sizeof(gPlainEvents) || Offset % sizeof(PlainEvent) != 0) {
    return nullptr;
  }
  PlainEvent& Found = gPlainEvents[Offset / sizeof(PlainEvent)];
  return Found.InUse ? &Found : nullptr;
}

// Set when U-Boot may hold a notification back until the level falls.
constinit bool gMayHoldNotification = false;

// U-Boot sees to its timers when the level falls, or an event is checked, and a millisecond has passed
// since it last did.
constinit UINT64 gPulsePeriod = 0;  // in counts of the processor's timer

bool TimersAreDue(UINT64 Now) { return Now - gLastPulse >= gPulsePeriod; }

constinit TimerPulseWatch gPulseWatch{};

// Whether U-Boot is to see to its timers now; if so, the time is taken as that of the pulse.
bool TakeTimerPulse() {
  if (gPulseWatch.SkipsClockRead != nullptr && gPulseWatch.SkipsClockRead()) {
    return false;
  }
  const UINT64 Now = ProcessorTimerCount();
  if (!TimersAreDue(Now)) {
    return false;
  }
  gLastPulse = Now;
  if (gPulseWatch.Pulsed != nullptr) {
    gPulseWatch.Pulsed();
  }
  return true;
}

void LetTimersRun() {
  if (TakeTimerPulse()) {
    Ignore(gFirmware.CheckEvent(gTimerPulse));
  }
}

void SignalPlain(EFI_EVENT, void* Context) { static_cast<PlainEvent*>(Context)->IsSignalled = true; }

LentEvent* Find(EFI_EVENT Handle) {
  return FindIf(gEvents,
                [Handle](const LentEvent& Next) { return Next.Handle == Handle && Next.Notify != nullptr; });
}

// U-Boot's RaiseTPL only sets the level, in either direction.
EFI_TPL ExchangeTpl(EFI_TPL Level) { return gFirmware.RaiseTPL(Level); }

// U-Boot's RestoreTPL walks all its timers and then its queue of notifications. The queue only fills when an
// event is signalled, and the timers can wait for a millisecond.
void RestoreTpl(EFI_TPL Level) {
  if (ExchangeTpl(Level) != Level && (std::exchange(gMayHoldNotification, false) || TakeTimerPulse())) {
    gFirmware.RestoreTPL(Level);
  }
}

void Forward(EFI_EVENT Handle, void* Context) {
  auto& Lent = *static_cast<LentEvent*>(Context);
  const ScopedValue Notifying(Lent.IsNotifying, true);
  if (Lent.Notify != nullptr) {
    Lent.Notify(Handle, Lent.Context);
  }
}

EFI_STATUS Create(UINT32 Type, EFI_TPL Level, EFI_EVENT_NOTIFY Notify, void* Context, EFI_EVENT* Made) {
  if (Made == nullptr) {
    return gFirmware.CreateEvent(Type, Level, Notify, Context, Made);
  }
  if (PlainEvent* Plain =
          Type == 0 ? FindIf(gPlainEvents, [](const PlainEvent& Next) { return !Next.InUse; }) : nullptr) {
    *Plain = {.InUse = true};
    *Made = reinterpret_cast<EFI_EVENT>(Plain);
    return EFI_SUCCESS;
  }
  LentEvent* Free =
      Type == EVT_NOTIFY_SIGNAL && Level == TPL_NOTIFY && Notify != nullptr
          ? FindIf(gEvents, [](const LentEvent& Next) { return Next.Notify == nullptr && !Next.IsNotifying; })
          : nullptr;
  if (Free == nullptr) {
    return gFirmware.CreateEvent(Type, Level, Notify, Context, Made);
  }
  if (Free->Handle == nullptr) {
    TRY(gFirmware.CreateEvent(Type, Level, Forward, Free, &Free->Handle));
  }
  *Free = {Free->Handle, Notify, Context};
  *Made = Free->Handle;
  return EFI_SUCCESS;
}

EFI_STATUS Signal(EFI_EVENT Handle) {
  if (PlainEvent* Plain = PlainEventOf(Handle)) {
    Plain->IsSignalled = true;
    return EFI_SUCCESS;
  }
  // A notification runs at once unless the level is as high as its own, which is TPL_CALLBACK at least.
  // Going to TPL_NOTIFY tells the level in the same call; should that lower a higher level for a moment,
  // nothing runs before it is put back.
  LentEvent* Lent = Find(Handle);
  const EFI_TPL Current = ExchangeTpl(TPL_NOTIFY);
  if (Lent != nullptr && Current < TPL_NOTIFY) {
    // U-Boot would first look through all its events for this one; a network stack signals several a frame.
    Forward(Handle, Lent);
    RestoreTpl(Current);
    return EFI_SUCCESS;
  }
  ExchangeTpl(Current);
  if (Lent != nullptr) {
    Lent->MayBeQueued = true;
  }
  gMayHoldNotification = gMayHoldNotification || Current >= (Lent != nullptr ? TPL_NOTIFY : TPL_CALLBACK);
  return gFirmware.SignalEvent(Handle);
}

EFI_STATUS Check(EFI_EVENT Handle) {
  PlainEvent* Plain = PlainEventOf(Handle);
  if (Plain == nullptr) {
    return gFirmware.CheckEvent(Handle);
  }
  LetTimersRun();
  return std::exchange(Plain->IsSignalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS SetTimer(EFI_EVENT Handle, EFI_TIMER_DELAY Kind, UINT64 Time) {
  return PlainEventOf(Handle) != nullptr ? EFI_INVALID_PARAMETER : gFirmware.SetTimer(Handle, Kind, Time);
}

EFI_STATUS Close(EFI_EVENT Handle) {
  if (PlainEvent* Plain = PlainEventOf(Handle)) {
    const EFI_EVENT Arrival = Plain->Arrival;
    *Plain = {};
    return Arrival != nullptr ? gFirmware.CloseEvent(Arrival) : EFI_SUCCESS;
  }
  // An event that U-Boot may yet notify, or that it knows of for a protocol, is not lent again.
  if (LentEvent* Lent = Find(Handle)) {
    Lent->Notify = nullptr;
    if (!Lent->MayBeQueued && !Lent->IsRegistered) {
      return EFI_SUCCESS;
    }
    Lent->Handle = nullptr;
  }
  return gFirmware.CloseEvent(Handle);
}

EFI_STATUS Register(const EFI_GUID* Protocol, EFI_EVENT Handle, void** Registration) {
  if (PlainEvent* Plain = PlainEventOf(Handle)) {
    if (Plain->Arrival == nullptr) {
      TRY(gFirmware.CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SignalPlain, Plain, &Plain->Arrival));
    }
    return gFirmware.RegisterProtocolNotify(Protocol, Plain->Arrival, Registration);
  }
  if (LentEvent* Lent = Find(Handle)) {
    Lent->IsRegistered = true;
  }
  return gFirmware.RegisterProtocolNotify(Protocol, Handle, Registration);
}

}  // namespace

EFI_STATUS ShortenEventCalls() {
  gFirmware = *gBS;
  gPulsePeriod = ProcessorTimerFrequency() / 1000;
  TRY(gFirmware.CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &gTimerPulse));
  gBS->RestoreTPL = RestoreTpl;
  gBS->CreateEvent = Create;
  gBS->SignalEvent = Signal;
  gBS->CheckEvent = Check;
  gBS->SetTimer = SetTimer;
  gBS->CloseEvent = Close;
  gBS->RegisterProtocolNotify = Register;
  return ResealBootServices();
}

void WatchTimerPulses(const TimerPulseWatch& Watch) { gPulseWatch = Watch; }

}  // namespace qemu
