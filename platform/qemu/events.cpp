#include "qemu/events.h"

#include "base/memory.h"
#include "base/pool.h"
#include "base/processor.h"
#include "base/scope.h"
#include "base/vector.h"
#include "qemu/boot_services.h"

namespace qemu {
namespace {

// One of U-Boot's signal events of TPL_NOTIFY, which notifies whoever has it at the moment. Whoever has it
// knows it by the address of its record, so that signalling it needs no search.
struct LentEvent {
  EFI_EVENT Handle;         // U-Boot's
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

// The record that a handle of the platform's own names, in use or not; null for a handle of U-Boot's.
template <typename Record, UINTN Count>
Record* RecordOf(std::array<Record, Count>& Records, EFI_EVENT Handle) {
  const UINTN Offset = reinterpret_cast<UINTN>(Handle) - reinterpret_cast<UINTN>(Records.data());
  if (Offset >= sizeof(Records) || Offset % sizeof(Record) != 0) {
    return nullptr;
  }
  return &Records[Offset / sizeof(Record)];
}

PlainEvent* PlainEventOf(EFI_EVENT Handle) {
  PlainEvent* Found = RecordOf(gPlainEvents, Handle);
  return Found != nullptr && Found->InUse ? Found : nullptr;
}

LentEvent* LentEventOf(EFI_EVENT Handle) {
  LentEvent* Found = RecordOf(gEvents, Handle);
  return Found != nullptr && Found->Notify != nullptr ? Found : nullptr;
}

// Asked once the event has been found in use neither as plain nor as lent: then it has been closed, and
// U-Boot must never see the handle.
bool IsOwnHandle(EFI_EVENT Handle) {
  return RecordOf(gPlainEvents, Handle) != nullptr || RecordOf(gEvents, Handle) != nullptr;
}

EFI_EVENT HandleOf(LentEvent& Lent) { return reinterpret_cast<EFI_EVENT>(&Lent); }

// The level, kept beside U-Boot's so that a raise that finds it standing costs no call. U-Boot's changes with
// it on every real change, since U-Boot decides from its own whether a notification runs or waits. U-Boot
// sets its own when it runs a notification, and the kept one follows, since every notification that U-Boot
// runs for a caller of the boot services runs through the platform.
constinit EFI_TPL gLevel = TPL_APPLICATION;

// U-Boot's level. It is the kept one, except after a raise from TPL_CALLBACK to TPL_NOTIFY, which U-Boot is
// told of only before it is next asked to signal, check or wait for an event, to set a timer, to install a
// protocol or to stall: only those let it run or hold back a notification (its Stall sees to its timers), and
// at TPL_NOTIFY UEFI lets a caller use no other service that could (the platform's own calls to U-Boot's
// keyboard tell it first too). Meanwhile U-Boot runs nothing of TPL_CALLBACK or below, as its own level says;
// and a raise that U-Boot never saw needs no restore. A notification of the network stack's takes several
// such raises a frame.
constinit EFI_TPL gFirmwareLevel = TPL_APPLICATION;

// Before U-Boot is asked anything that could run or hold back a notification.
void TellLevel() {
  if (gFirmwareLevel != gLevel) {
    gFirmwareLevel = gLevel;
    gFirmware.RaiseTPL(gLevel);
  }
}

// A notification of any other event that U-Boot keeps, which U-Boot runs at the event's own level.
struct Notification {
  EFI_EVENT Handle;  // U-Boot's
  EFI_EVENT_NOTIFY Notify;
  void* Context;
  EFI_TPL Level;
};

// By handle, so that closing an event finds its record without a walk.
constinit Vector<Owned<Notification>> gNotifications;

// The levels of the notifications that U-Boot may hold back until the level falls below theirs, a bit each.
constinit UINT64 gHeldLevels = 0;

constexpr UINT64 LevelsAbove(EFI_TPL Level) { return Level >= 63 ? 0 : ~UINT64{0} << (Level + 1); }

// U-Boot sees to its timers when the level falls, or an event is checked, and a millisecond has passed
// since it last did.
constinit UINT64 gPulsePeriod = 0;  // in counts of the processor's timer

bool TimersAreDue(UINT64 Now) { return Now - gLastPulse >= gPulsePeriod; }

constinit TimerPulseWatch gPulseWatch{.ChancesPerClockRead = 1};
constinit UINTN gChancesBeforeClockRead = 1;

// Whether this chance reads the processor's counter.
bool IsClockReadDue() {
  if (--gChancesBeforeClockRead != 0) {
    return false;
  }
  gChancesBeforeClockRead = gPulseWatch.ChancesPerClockRead;
  return true;
}

// Whether U-Boot is to see to its timers now; if so, the time is taken as that of the pulse.
bool TakeTimerPulseAfterRead() {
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

bool TakeTimerPulse() { return IsClockReadDue() && TakeTimerPulseAfterRead(); }

void LetTimersRun() {
  if (TakeTimerPulse()) {
    TellLevel();
    Ignore(gFirmware.CheckEvent(gTimerPulse));
  }
}

void SignalPlain(EFI_EVENT, void* Context) { static_cast<PlainEvent*>(Context)->IsSignalled = true; }

// U-Boot's RaiseTPL only sets the level, in either direction. The level that it gives is the truth, should
// the kept one ever differ from it without a raise that U-Boot was not told of; then the caller goes back to
// that one.
EFI_TPL ExchangeTpl(EFI_TPL Level) {
  const EFI_TPL Kept = std::exchange(gLevel, Level);
  const bool WasTold = std::exchange(gFirmwareLevel, Level) == Kept;
  const EFI_TPL Firmware = gFirmware.RaiseTPL(Level);
  return WasTold ? Firmware : Kept;
}

// Whether a raise to Level may wait to be passed on to U-Boot.
bool MayRaiseUntold(EFI_TPL Level) { return Level == TPL_NOTIFY && gLevel >= TPL_CALLBACK && gLevel < Level; }

EFI_TPL RaiseTpl(EFI_TPL Level) {
  if (Level == gLevel) {
    return Level;
  }
  return MayRaiseUntold(Level) ? std::exchange(gLevel, Level) : ExchangeTpl(Level);
}

// Apart, so that the usual way down, which calls U-Boot only to change the level, needs no frame of its own.
[[gnu::noinline]] void LowerLettingFirmwareRun(EFI_TPL Level, bool MayRunHeld) {
  const bool MayRun = MayRunHeld || TakeTimerPulseAfterRead();
  if (ExchangeTpl(Level) != Level && MayRun) {
    gHeldLevels &= ~LevelsAbove(Level);
    gFirmware.RestoreTPL(Level);
  }
}

// U-Boot's RestoreTPL walks all its timers and then its queue of notifications. The queue only fills when an
// event is signalled, and the timers can wait for a millisecond. Back down to U-Boot's own level, nothing of
// U-Boot's can be waiting: it was never told of the raise.
void RestoreTpl(EFI_TPL Level) {
  if (Level == gLevel) {
    return;
  }
  if (Level == gFirmwareLevel) {
    gLevel = Level;
    return;
  }
  const bool MayRunHeld = (gHeldLevels & LevelsAbove(Level)) != 0;
  if (!MayRunHeld && !IsClockReadDue()) {
    ExchangeTpl(Level);
  } else {
    LowerLettingFirmwareRun(Level, MayRunHeld);
  }
}

// Runs at TPL_NOTIFY.
void NotifyLent(LentEvent& Lent) {
  const ScopedValue Notifying(Lent.IsNotifying, true);
  if (Lent.Notify != nullptr) {
    Lent.Notify(HandleOf(Lent), Lent.Context);
  }
}

void Forward(EFI_EVENT, void* Context) {
  const ScopedValue AtItsLevel(gLevel, TPL_NOTIFY);
  const ScopedValue FirmwareAtItsLevel(gFirmwareLevel, TPL_NOTIFY);
  NotifyLent(*static_cast<LentEvent*>(Context));
}

void RunNotification(EFI_EVENT Handle, void* Context) {
  // The notification may close its event, and the record with it.
  const Notification Given = *static_cast<const Notification*>(Context);
  const ScopedValue AtItsLevel(gLevel, Given.Level);
  const ScopedValue FirmwareAtItsLevel(gFirmwareLevel, Given.Level);
  Given.Notify(Handle, Given.Context);
}

const Owned<Notification>* PlaceOf(EFI_EVENT Handle) {
  return std::ranges::lower_bound(gNotifications, Handle, std::less{},
                                  [](const Owned<Notification>& Next) { return Next->Handle; });
}

// A notification of an event for the run of the operating system, after U-Boot's services have gone, would
// find nothing of the platform's.
bool IsForBootServicesOnly(UINT32 Type, const EFI_GUID* Group) {
  return (Type & EVT_RUNTIME) == 0 &&
         (Group == nullptr || !IsSameGuid(Group, &EFI_EVENT_GROUP_VIRTUAL_ADDRESS_CHANGE));
}

// Has U-Boot make an event, with `Make(Notify, Context)`, and run its notification through the platform.
template <typename Making>
EFI_STATUS CreateInFirmware(EFI_TPL Level, EFI_EVENT_NOTIFY Notify, void* Context, bool IsForBootServices,
                            EFI_EVENT* Made, Making Make) {
  if (Notify == nullptr || !IsForBootServices) {
    return Make(Notify, Context);
  }
  TRY(gNotifications.Reserve(gNotifications.size() + 1));
  Owned<Notification> Record = TRY(New<Notification>(nullptr, Notify, Context, Level));
  TRY(Make(RunNotification, Record.get()));
  Record->Handle = *Made;
  return gNotifications.Insert(PlaceOf(*Made) - gNotifications.begin(), std::move(Record));
}

EFI_STATUS Create(UINT32 Type, EFI_TPL Level, EFI_EVENT_NOTIFY Notify, void* Context, EFI_EVENT* Made) {
  const auto Make = [&](EFI_EVENT_NOTIFY Through, void* With) {
    return gFirmware.CreateEvent(Type, Level, Through, With, Made);
  };
  if (Made == nullptr) {
    return Make(Notify, Context);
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
    return CreateInFirmware(Level, Notify, Context, IsForBootServicesOnly(Type, nullptr), Made, Make);
  }
  if (Free->Handle == nullptr) {
    TRY(gFirmware.CreateEvent(Type, Level, Forward, Free, &Free->Handle));
  }
  *Free = {Free->Handle, Notify, Context};
  *Made = HandleOf(*Free);
  return EFI_SUCCESS;
}

EFI_STATUS CreateEx(UINT32 Type, EFI_TPL Level, EFI_EVENT_NOTIFY Notify, void* Context, const EFI_GUID* Group,
                    EFI_EVENT* Made) {
  const auto Make = [&](EFI_EVENT_NOTIFY Through, void* With) {
    return gFirmware.CreateEventEx(Type, Level, Through, With, Group, Made);
  };
  if (Made == nullptr) {
    return Make(Notify, Context);
  }
  return CreateInFirmware(Level, Notify, Context, IsForBootServicesOnly(Type, Group), Made, Make);
}

// Signalling an event, installing a protocol (which signals the events registered for it) and U-Boot's Stall
// (which sees to its timers) may each leave notifications held back, of any level up to this one.
void BeforeFirmwareMayNotify() {
  TellLevel();
  gHeldLevels |= ~LevelsAbove(gLevel) & LevelsAbove(TPL_APPLICATION);
}

// A notification runs at once unless the level is as high as its own. U-Boot would first look through all its
// events for this one; a network stack signals several a frame. Apart, so that signalling a plain event needs
// no frame.
[[gnu::noinline]] EFI_STATUS SignalLent(LentEvent& Lent) {
  if (gLevel < TPL_NOTIFY) {
    if (const EFI_TPL Current = RaiseTpl(TPL_NOTIFY); Current < TPL_NOTIFY) {
      NotifyLent(Lent);
      RestoreTpl(Current);
      return EFI_SUCCESS;
    } else {
      ExchangeTpl(Current);
    }
  }
  TellLevel();
  Lent.MayBeQueued = true;
  gHeldLevels |= UINT64{1} << TPL_NOTIFY;
  return gFirmware.SignalEvent(Lent.Handle);
}

EFI_STATUS Signal(EFI_EVENT Handle) {
  if (PlainEvent* Plain = PlainEventOf(Handle)) {
    Plain->IsSignalled = true;
    return EFI_SUCCESS;
  }
  if (LentEvent* Lent = LentEventOf(Handle)) {
    return SignalLent(*Lent);
  }
  if (IsOwnHandle(Handle)) {
    return EFI_INVALID_PARAMETER;
  }
  // Those of the event, or of its group, that have a level no higher than this one wait.
  BeforeFirmwareMayNotify();
  return gFirmware.SignalEvent(Handle);
}

EFI_STATUS Check(EFI_EVENT Handle) {
  if (PlainEvent* Plain = PlainEventOf(Handle)) {
    LetTimersRun();
    return std::exchange(Plain->IsSignalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
  }
  TellLevel();
  if (const LentEvent* Lent = LentEventOf(Handle)) {
    return gFirmware.CheckEvent(Lent->Handle);
  }
  return IsOwnHandle(Handle) ? EFI_INVALID_PARAMETER : gFirmware.CheckEvent(Handle);
}

EFI_STATUS SetTimer(EFI_EVENT Handle, EFI_TIMER_DELAY Kind, UINT64 Time) {
  TellLevel();
  if (const LentEvent* Lent = LentEventOf(Handle)) {
    return gFirmware.SetTimer(Lent->Handle, Kind, Time);
  }
  return IsOwnHandle(Handle) ? EFI_INVALID_PARAMETER : gFirmware.SetTimer(Handle, Kind, Time);
}

EFI_STATUS Close(EFI_EVENT Handle) {
  if (PlainEvent* Plain = PlainEventOf(Handle)) {
    const EFI_EVENT Arrival = Plain->Arrival;
    *Plain = {};
    return Arrival != nullptr ? gFirmware.CloseEvent(Arrival) : EFI_SUCCESS;
  }
  // An event that U-Boot may yet notify, or that it knows of for a protocol, is not lent again.
  if (LentEvent* Lent = LentEventOf(Handle)) {
    Lent->Notify = nullptr;
    if (!Lent->MayBeQueued && !Lent->IsRegistered) {
      return EFI_SUCCESS;
    }
    return gFirmware.CloseEvent(std::exchange(Lent->Handle, nullptr));
  }
  if (IsOwnHandle(Handle)) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(gFirmware.CloseEvent(Handle));
  // U-Boot runs no notification of a closed event, not even one that it held back.
  if (const Owned<Notification>* Place = PlaceOf(Handle);
      Place != gNotifications.end() && (*Place)->Handle == Handle) {
    gNotifications.Erase(Place - gNotifications.begin());
  }
  return EFI_SUCCESS;
}

EFI_STATUS Register(const EFI_GUID* Protocol, EFI_EVENT Handle, void** Registration) {
  if (PlainEvent* Plain = PlainEventOf(Handle)) {
    if (Plain->Arrival == nullptr) {
      TRY(gFirmware.CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SignalPlain, Plain, &Plain->Arrival));
    }
    return gFirmware.RegisterProtocolNotify(Protocol, Plain->Arrival, Registration);
  }
  if (LentEvent* Lent = LentEventOf(Handle)) {
    Lent->IsRegistered = true;
    return gFirmware.RegisterProtocolNotify(Protocol, Lent->Handle, Registration);
  }
  return IsOwnHandle(Handle) ? EFI_INVALID_PARAMETER
                             : gFirmware.RegisterProtocolNotify(Protocol, Handle, Registration);
}

EFI_STATUS Install(EFI_HANDLE* Handle, const EFI_GUID* Protocol, EFI_INTERFACE_TYPE Type, void* Interface) {
  BeforeFirmwareMayNotify();
  return gFirmware.InstallProtocolInterface(Handle, Protocol, Type, Interface);
}

EFI_STATUS Reinstall(EFI_HANDLE Handle, const EFI_GUID* Protocol, void* Old, void* New) {
  BeforeFirmwareMayNotify();
  return gFirmware.ReinstallProtocolInterface(Handle, Protocol, Old, New);
}

EFI_STATUS Stall(UINTN Microseconds) {
  BeforeFirmwareMayNotify();
  return gFirmware.Stall(Microseconds);
}

}  // namespace

EFI_STATUS ShortenEventCalls() {
  gFirmware = *gBS;
  gPulsePeriod = ProcessorTimerFrequency() / 1000;
  TRY(gFirmware.CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &gTimerPulse));
  ExchangeTpl(ExchangeTpl(TPL_HIGH_LEVEL));
  gBS->RaiseTPL = RaiseTpl;
  gBS->RestoreTPL = RestoreTpl;
  gBS->CreateEvent = Create;
  gBS->CreateEventEx = CreateEx;
  gBS->SignalEvent = Signal;
  gBS->CheckEvent = Check;
  gBS->SetTimer = SetTimer;
  gBS->CloseEvent = Close;
  gBS->RegisterProtocolNotify = Register;
  gBS->InstallProtocolInterface = Install;
  gBS->ReinstallProtocolInterface = Reinstall;
  gBS->Stall = Stall;
  return ResealBootServices();
}

EFI_TPL CurrentTpl() { return gLevel; }

void TellFirmwareTheLevel() { TellLevel(); }

void WatchTimerPulses(const TimerPulseWatch& Watch) {
  gPulseWatch = Watch;
  gPulseWatch.ChancesPerClockRead = std::max<UINTN>(Watch.ChancesPerClockRead, 1);
  gChancesBeforeClockRead = gPulseWatch.ChancesPerClockRead;
}

}  // namespace qemu
