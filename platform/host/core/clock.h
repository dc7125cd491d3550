// Time since power-on, and the calendar clock that runs on it.
#pragma once

#include <chrono>

#include "host/core/variables.h"
#include "host/machine.h"
#include "services/common/clock_zone.h"

namespace host {

// The unit of UEFI timers: 100 ns.
using Ticks = std::chrono::duration<INT64, std::ratio<1, 10'000'000>>;

// Longer than any run, yet small enough to be added to a time.
inline constexpr Ticks Forever = Ticks::max() / 4;

// The time zone and the daylight flags are kept with the variables, as the board's platform keeps them, so
// that they outlive a run with the machine's state.
class Clock {
public:
  Clock(TimeSource Source, Variables& Settings);

  bool IsReal() const { return mSource == TimeSource::Real; }
  Ticks Now() const;
  // Reaches a later time at once, even on a real clock.
  void SkipTo(Ticks Time);

  EFI_TIME Calendar() const;
  // The time is set first; a zone that cannot be kept then is EFI_DEVICE_ERROR.
  EFI_STATUS SetTime(const EFI_TIME* Time);

private:
  services::ClockZone Zone() const;

  TimeSource mSource;
  Variables& mSettings;
  std::chrono::steady_clock::time_point mPowerOn = std::chrono::steady_clock::now();
  Ticks mSkipped{};
  std::chrono::sys_time<Ticks> mCalendarAtPowerOn;
};

}  // namespace host
