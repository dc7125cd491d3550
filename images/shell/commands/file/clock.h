// What date, time and timezone share.
#pragma once

#include "shell/commands/file/commands.h"
#include "shell/framework/build_values.h"

namespace shell::file {

// Below level 3 the clock can only be shown.
inline constexpr bool ClockIsSettable = PcdShellSupportLevel > 2;

// A failure is printed, and gives SHELL_DEVICE_ERROR.
Result<EFI_TIME> ReadClock(const Invocation& Call);

// Two or three decimal fields, as in 12:30 or 3/7/24. One that is empty or absent has no value.
using ClockFields = std::array<std::optional<UINT16>, 3>;

// EFI_INVALID_PARAMETER unless the text begins with a digit, has no more than MostFields, and each fits.
Result<ClockFields> ReadClockFields(std::u16string_view Text, CHAR16 Separator, UINTN MostFields);

// EFI_INVALID_PARAMETER for a field without a value, or one that is too large.
Result<UINT8> ByteField(std::optional<UINT16> Field);

// Any beginning of "_local".
bool NamesLocalTime(std::u16string_view Text);

// A zone as people write it. The firmware counts minutes west of UTC, and people east.
struct UtcOffset {
  explicit UtcOffset(INT16 TimeZone)
      : Sign(TimeZone > 0 ? u"-" : u"+"), Hours(Distance(TimeZone) / 60), Minutes(Distance(TimeZone) % 60) {}

  const CHAR16* Sign;
  INT32 Hours;
  INT32 Minutes;

private:
  static INT32 Distance(INT32 TimeZone) { return TimeZone < 0 ? -TimeZone : TimeZone; }
};

}  // namespace shell::file
