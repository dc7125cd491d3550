// A network driver makes and closes two events for every packet, and changes its level dozens of times.
// Under U-Boot that costs more than the packet itself, so closed events are kept for reuse, and a RestoreTPL
// that lowers nothing does not go through all the timers. Events that are only signalled and checked by hand
// are the platform's own.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS ShortenEventCalls();

// Who is told of the chances to let U-Boot see to its timers; nobody, unless this is called. A board needs
// neither routine: the emulator's tuning gives both.
struct TimerPulseWatch {
  // Asked at each chance, before the processor's counter is read: true lets the chance pass unread.
  bool (*SkipsClockRead)();
  // Told of each time that U-Boot's timers are let run, at most once a millisecond.
  void (*Pulsed)();
};
void WatchTimerPulses(const TimerPulseWatch& Watch);

}  // namespace qemu
