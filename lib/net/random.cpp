#include "net/random.h"

#include "base/services.h"

UINT32 NetRandomSeed() {
  // A board may lack the clock or the counter; the seed is then only poorer.
  EFI_TIME Time{};
  UINT64 Count = 0;
  Ignore(gRT->GetTime(&Time, nullptr));
  Ignore(gBS->GetNextMonotonicCount(&Count));

  const UINT32 Clock =
      ~UINT32{Time.Hour} << 24 | UINT32{Time.Day} << 16 | UINT32{Time.Minute} << 8 | Time.Second;
  return (Clock ^ Time.Nanosecond ^ UINT32{Time.Year} << 7) + static_cast<UINT32>(Count);
}
