// The time zone and the daylight flags of EFI_TIME, for a clock that holds the time alone, as a board's clock
// chip does. The platform keeps them beside the clock in a variable of its settings, so that they outlive a
// reset as the time does.
#pragma once

#include "base/text_view.h"
#include "uefi/system_table.h"

namespace services {

struct [[gnu::packed]] ClockZone {
  static constexpr ZStringView Variable = u"TimeZone";
  static constexpr EFI_GUID Vendor = "C808AC99-0ADD-47EB-AD38-5E50DA461FC7"_guid;
  static constexpr UINT32 Attributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;

  INT16 TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  UINT8 Daylight = 0;

  // Local time or at most a day from UTC, and no daylight flags but UEFI's two.
  constexpr bool IsValid() const {
    constexpr INT16 WidestZone = 24 * 60;
    const bool IsKnown =
        TimeZone == EFI_UNSPECIFIED_TIMEZONE || (TimeZone >= -WidestZone && TimeZone <= WidestZone);
    return IsKnown && (Daylight & ~(EFI_TIME_ADJUST_DAYLIGHT | EFI_TIME_IN_DAYLIGHT)) == 0;
  }

  bool operator==(const ClockZone&) const = default;
};
static_assert(sizeof(ClockZone) == 3);

}  // namespace services
