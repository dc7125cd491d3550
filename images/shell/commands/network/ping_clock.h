// The clock of a ping run. It counts the ticks of a 1 ms timer, whose real period it measures first, since
// the firmware's timer may be much coarser.
#pragma once

#include "base/event.h"
#include "base/scope.h"

namespace shell::network {

class PingClock : Pinned {
public:
  EFI_STATUS PingStartTickTimer();

  // In milliseconds, and at least 1.
  UINT32 TickPeriod() const { return mTickPeriod; }
  UINT32 PingReadTime() const { return mTickCount; }

  // The milliseconds since an earlier reading.
  UINT32 PingCalculateRtt(UINT32 Begin) const {
    return mTickCount < Begin ? 0 : (mTickCount - Begin) * mTickPeriod;
  }

private:
  Result<UINT32> PingMeasureTickPeriod();
  void PingCountTick() { mTickCount = mTickCount + 1; }

  Event mTickTimer;
  UINT32 mTickPeriod = 0;
  volatile UINT32 mTickCount = 0;
};

}  // namespace shell::network
