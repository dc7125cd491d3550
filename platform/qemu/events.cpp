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

// The emulator sizes its table of address translations, which is direct-mapped, only when the table is
// invalidated, by how full it was since the last time. Nothing invalidates it while the firmware runs, so it
// stays at whatever size it last had, and one too small for the pages of a packet's path refills itself on
// nearly every access. An invalidation every 100 ms, the emulator's own window, lets it grow to fit.
constexpr UINT64 PulsesPerResize = 100;
constinit UINT64 gPulsesSinceResize = 0;

void LetTranslationsResize() {
  if (++gPulsesSinceResize == PulsesPerResize) {
    gPulsesSinceResize = 0;
    asm volatile("dsb ishst\n\ttlbi vmalle1\n\tdsb ish\n\tisb" ::: "memory");
  }
}

// Reading the processor's counter is dear under the emulator, and a network stack lowers the level some ten
// to twenty times for each frame: reading it on one call in this many made a download a fifth faster. That
// still looks at it several times a millisecond while calls come that fast, and keeps every wait going,
// however rare its calls.
constexpr UINTN CallsPerClockRead = 16;
constinit UINTN gCallsSinceClockRead = 0;

bool TimersAreDue() {
  if (++gCallsSinceClockRead < CallsPerClockRead) {
    return false;
  }
  gCallsSinceClockRead = 0;
  const UINT64 Now = ProcessorTimerCount();
  if (Now - gLastPulse < ProcessorTimerFrequency() / 1000) {
    return false;
  }
  gLastPulse = Now;
  LetTranslationsResize();
  return true;
}

void LetTimersRun() {
  if (TimersAreDue()) {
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
  if (ExchangeTpl(Level) != Level && (std::exchange(gMayHoldNotification, false) || TimersAreDue())) {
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

}  // namespace qemu
