// The record of how long the start took, left for the operating system in memory that the platform has
// reserved and named in the variable "PerfDataMemAddr".
#pragma once

#include "firmware/performance.h"

inline constexpr EFI_GUID gPerfDataVariableGuid = "76B6BDFA-2ACD-4462-9E3F-CB58C969D937"_guid;

// The entries follow.
struct BOOT_PERF_HEADER {
  std::array<UINT8, 1624> Reserved;
  UINT64 TicksPerMillisecond;
  UINT64 ElapsedTicks;
  UINT32 Count;
  UINT32 Signature;
};
static_assert(sizeof(BOOT_PERF_HEADER) == 1648);

struct BOOT_PERF_ENTRY {
  std::array<CHAR8, 28> Token;
  UINT32 Duration;  // in milliseconds
};
static_assert(sizeof(BOOT_PERF_ENTRY) == 32);

inline constexpr UINT32 MostBootPerfEntries = 460;

// Kept once it has been read.
extern std::optional<EFI_PHYSICAL_ADDRESS> gBootPerfAddress;

// Without a plausible address it writes nothing.
EFI_STATUS BmWriteBootPerformanceRecord(decltype(PerfMeasureQuery)* Query = PerfMeasureQuery);

// A symbol file's name without its folder and its extension.
std::string_view BmShortImageName(std::string_view DebugFileName);
