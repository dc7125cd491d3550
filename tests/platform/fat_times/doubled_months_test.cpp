#include "fat_times/doubled_months.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// The months of the creation, the last access and the change, in that order.
using Months = std::array<UINT8, 3>;

struct Case {
  Months Reported;
  Months Mended;
};

// Every month that the doubling makes of one that the disk can hold, up to 15 as 30, and others, which stay.
constexpr Case Cases[] = {
    {{2, 4, 6}, {1, 2, 3}},       {{8, 10, 12}, {4, 5, 6}},       {{14, 16, 18}, {7, 8, 9}},
    {{20, 22, 24}, {10, 11, 12}}, {{24, 1, 2}, {12, 1, 1}},       {{0, 3, 11}, {0, 3, 11}},
    {{13, 25, 26}, {13, 25, 13}}, {{28, 30, 255}, {14, 15, 255}}, {{6, 0, 23}, {3, 0, 23}},
    {{32, 31, 1}, {32, 31, 1}},
};

EFI_FILE_INFO Dated(const Months& Of) {
  EFI_FILE_INFO Info{.Size = sizeof(EFI_FILE_INFO), .FileSize = 7, .PhysicalSize = 4096, .Attribute = 0x20};
  EFI_TIME* const Times[] = {&Info.CreateTime, &Info.LastAccessTime, &Info.ModificationTime};
  for (UINTN Index = 0; Index < Of.size(); ++Index) {
    *Times[Index] = {.Year = static_cast<UINT16>(1980 + Index * 60),
                     .Month = Of[Index],
                     .Day = static_cast<UINT8>(31 - Index * 15),
                     .Hour = 23,
                     .Minute = 59,
                     .Second = 58,
                     .Nanosecond = 0,
                     .TimeZone = 0x7FF,
                     .Daylight = 0};
  }
  return Info;
}

TEST(DoubledMonthsTest, HalvesEachMonthThatTheDoublingMadeAndNothingElse) {
  for (const Case& Each : Cases) {
    EFI_FILE_INFO Info = Dated(Each.Reported);
    fat_times::MendDoubledMonths(Info);
    const EFI_FILE_INFO Expected = Dated(Each.Mended);
    EXPECT_EQ(std::memcmp(&Info, &Expected, sizeof(Info)), 0)
        << "reported " << +Each.Reported[0] << ", " << +Each.Reported[1] << ", " << +Each.Reported[2];
  }
}

}  // namespace
