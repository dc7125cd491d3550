// Time since power-on, and the calendar clock that runs on it.
#pragma once

#include <chrono>

#include "host/machine.h"

namespace host {

// The unit of UEFI timers: 100 ns.
using Ticks = std::chrono::duration<INT64, std::ratio<1, 10'000'000>>;

// Longer than any run, yet small enough to be added to a time.
inline constexpr Ticks Forever = Ticks::max() / 4;

class Clock {
public:
  explicit Clock(TimeSource Source);

  bool IsReal() const { return mSource == TimeSource::Real; }
  Ticks Now() const;
  // Reaches a later time at once, even on a real clock.
  void SkipTo(Ticks Time);

  EFI_TIME Calendar() const;
  EFI_STATUS SetTime(const EFI_TIME* Time);

private:
  TimeSource mSource;
  std::chrono::steady_clock::time_point mPowerOn = std::chrono::steady_clock::now();
  Ticks mSkipped{};
  std::chrono::sys_time<Ticks> mCalendarAtPowerOn;
  INT16 mTimeZone = EFI_UNSPECIFIED_TIMEZONE;
  UINT8 mDaylight = 0;
};

}  // namespace host
