/*
 * Counts ticks since power-on and derives the calendar from them, as the moment of power-on plus
 * Now(). Setting the calendar moves that moment alone, so timers that run on Now() are not
 * disturbed.
 */
#include "host/core/clock.h"

#include <cstring>

namespace host {

using namespace std::chrono;
using services::ClockZone;

namespace {

// A virtual clock starts at noon on a fixed day, so runs do not depend on the host's date.
constexpr sys_seconds VirtualPowerOn = sys_days(2025y / January / 15) + 12h;

year_month_day DateOf(const EFI_TIME& Time) { return year(Time.Year) / month(Time.Month) / day(Time.Day); }

// The ok() test refuses days that the month lacks: 29 February passes for 2024 but not for 2025.
bool IsValid(const EFI_TIME& Time) {
  return Time.Year >= 1900 && Time.Year <= 9999 && DateOf(Time).ok() && Time.Hour < 24 && Time.Minute < 60 &&
         Time.Second < 60 && nanoseconds(Time.Nanosecond) < 1s &&
         ClockZone{Time.TimeZone, Time.Daylight}.IsValid();
}

}  // namespace

Clock::Clock(TimeSource Source, Variables& Settings)
    : mSource(Source),
      mSettings(Settings),
      mCalendarAtPowerOn(IsReal() ? floor<Ticks>(system_clock::now()) : VirtualPowerOn) {}

Ticks Clock::Now() const {
  // The steady clock keeps changes of the host's own time out of Now().
  return IsReal() ? mSkipped + floor<Ticks>(steady_clock::now() - mPowerOn) : mSkipped;
}

// A time already past adds nothing, so Now() does not go back. From 100, skipping to 250 adds 150,
// and skipping to 50 adds 0.
void Clock::SkipTo(Ticks Time) { mSkipped += std::max(Time - Now(), Ticks::zero()); }

EFI_TIME Clock::Calendar() const {
  const sys_time<Ticks> Moment = mCalendarAtPowerOn + Now();
  const sys_days Midnight = floor<days>(Moment);
  const year_month_day Date(Midnight);
  const hh_mm_ss Time(Moment - Midnight);
  const ClockZone Kept = Zone();
  return {
      .Year = static_cast<UINT16>(int{Date.year()}),
      .Month = static_cast<UINT8>(unsigned{Date.month()}),
      .Day = static_cast<UINT8>(unsigned{Date.day()}),
      .Hour = static_cast<UINT8>(Time.hours().count()),
      .Minute = static_cast<UINT8>(Time.minutes().count()),
      .Second = static_cast<UINT8>(Time.seconds().count()),
      .TimeZone = Kept.TimeZone,
      .Daylight = Kept.Daylight,
  };
}

EFI_STATUS Clock::SetTime(const EFI_TIME* Time) {
  if (Time == nullptr || !IsValid(*Time)) {
    return EFI_INVALID_PARAMETER;
  }
  // Calendar() adds Now() again, so it is taken off here: 12:00:00 set 10 s after power-on stores
  // 11:59:50.
  mCalendarAtPowerOn =
      sys_days(DateOf(*Time)) + hours(Time->Hour) + minutes(Time->Minute) + seconds(Time->Second) - Now();
  const ClockZone Wanted{Time->TimeZone, Time->Daylight};
  if (Wanted != Zone() && IsError(mSettings.SetVariable(ClockZone::Variable.c_str(), &ClockZone::Vendor,
                                                        ClockZone::Attributes, sizeof(Wanted), &Wanted))) {
    return EFI_DEVICE_ERROR;
  }
  return EFI_SUCCESS;
}

// A damaged variable counts as local time.
ClockZone Clock::Zone() const {
  ClockZone Kept;
  const StoredVariable* Stored = mSettings.Find(ClockZone::Variable, ClockZone::Vendor);
  // The size is checked first, since the copy takes sizeof(Kept) bytes whatever the variable
  // holds.
  if (Stored != nullptr && Stored->Data.size() == sizeof(Kept)) {
    std::memcpy(&Kept, Stored->Data.data(), sizeof(Kept));
  }
  return Kept.IsValid() ? Kept : ClockZone{};
}

}  // namespace host
