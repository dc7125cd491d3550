#include "shell/commands/network/ping_clock.h"

#include <algorithm>

#include "base/tpl.h"

namespace shell::network {
namespace {

constexpr UINT32 MeasuredTicks = 10;
constexpr UINTN MicrosecondsPerMillisecond = 1000;

}  // namespace

EFI_STATUS PingClock::PingStartTickTimer() {
  // Above the level of the run's other notifications, so that time passes while they work.
  mTickTimer = TRY(Event::Calling<&PingClock::PingCountTick>(*this, TPL_NOTIFY, EVT_TIMER));
  mTickPeriod = TRY(PingMeasureTickPeriod());
  mTickCount = 0;
  return EFI_SUCCESS;
}

Result<UINT32> PingClock::PingMeasureTickPeriod() {
  const RaisedTpl Raised(TPL_CALLBACK);
  TRY(mTickTimer.SetTimer(TimerPeriodic, Milliseconds(1)));
  UINT32 Stalls = 0;
  for (; mTickCount < MeasuredTicks; ++Stalls) {
    TRY(gBS->Stall(MicrosecondsPerMillisecond));
  }
  return std::max<UINT32>(Stalls / mTickCount, 1);
}

}  // namespace shell::network
