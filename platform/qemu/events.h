// A network driver makes and closes two events for every packet, and changes its level dozens of times.
// Under U-Boot that costs more than the packet itself, so closed events are kept for reuse, and a RestoreTPL
// that lowers nothing does not go through all the timers. Events that are only signalled and checked by hand
// are the platform's own. The platform keeps the level as well as U-Boot, changing U-Boot's with its own, so
// that a raise that finds the level standing, or a signal that needs to know it, asks U-Boot nothing; every
// notification of an event made through the boot services runs through the platform, which follows U-Boot
// to the notification's level and back. Only an event for the run of the operating system keeps its own.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS ShortenEventCalls();

// The level, once the calls are shortened.
EFI_TPL CurrentTpl();

// Before a call to a protocol of U-Boot's that may run or hold back a notification: a raise to TPL_NOTIFY
// reaches U-Boot only when it matters.
void TellFirmwareTheLevel();

// Who is told of the chances to let U-Boot see to its timers; nobody, unless this is called. A board needs
// neither routine: the emulator's tuning gives both.
struct TimerPulseWatch {
  // Of so many chances in a row, only the last reads the processor's counter; the others pass unread.
  UINTN ChancesPerClockRead;
  // Told of each time that U-Boot's timers are let run, at most once a millisecond.
  void (*Pulsed)();
};
void WatchTimerPulses(const TimerPulseWatch& Watch);

}  // namespace qemu
