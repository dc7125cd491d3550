/*
 * Decides which names and times FAT can hold, and converts between EFI_TIME and seconds since
 * 1970. The time rules rest on the two conversions: ToFatTime clamps to bounds that ToHostTime
 * works out once, and IsFatTime sends a time through both and compares.
 */
#include "host/devices/fat_rules.h"

#include <algorithm>

#include "host/devices/utf8.h"

namespace host {
namespace {

constexpr UINTN LongestName = 255;
constexpr int CalendarBaseYear = 1900;
constexpr EFI_TIME Earliest{1980, 1, 1};
constexpr EFI_TIME Latest{2107, 12, 31, 23, 59, 59};

bool IsDotName(std::u16string_view Name) { return Name == u"." || Name == u".."; }

bool IsForbidden(CHAR16 Character) {
  return Character < u' ' || IsSurrogate(Character) ||
         std::u16string_view(u"\"*/:<>?\\|").contains(Character);
}

}  // namespace

std::u16string_view TrimFatName(std::u16string_view Name) {
  // In a name of blanks alone the search gives npos, which min turns into the whole length.
  Name.remove_prefix(std::min(Name.find_first_not_of(u' '), Name.size()));
  // If nothing but dots and blanks is left, npos + 1 wraps to 0 and the result is empty. "notes..
  // " becomes "notes".
  return IsDotName(Name) ? Name : Name.substr(0, Name.find_last_not_of(u". ") + 1);
}

bool IsFatName(std::u16string_view Name) {
  return !Name.empty() && Name.size() <= LongestName && !IsDotName(Name) && Name == TrimFatName(Name) &&
         std::ranges::none_of(Name, IsForbidden);
}

bool IsFatTime(const EFI_TIME& Time) {
  // timegm carries fields that are out of range, so 30 February 2023 comes back as 2 March and
  // differs; a year before 1980 comes back clamped.
  const EFI_TIME Stored = ToFatTime(ToHostTime(Time));
  return Stored.Year == Time.Year && Stored.Month == Time.Month && Stored.Day == Time.Day &&
         Stored.Hour == Time.Hour && Stored.Minute == Time.Minute && Stored.Second == Time.Second;
}

EFI_TIME ToFatTime(std::time_t Seconds) {
  static const std::time_t First = ToHostTime(Earliest);
  static const std::time_t Last = ToHostTime(Latest);
  Seconds = std::clamp(Seconds, First, Last);
  std::tm Fields{};
  gmtime_r(&Seconds, &Fields);
  return {.Year = static_cast<UINT16>(Fields.tm_year + CalendarBaseYear),
          .Month = static_cast<UINT8>(Fields.tm_mon + 1),
          .Day = static_cast<UINT8>(Fields.tm_mday),
          .Hour = static_cast<UINT8>(Fields.tm_hour),
          .Minute = static_cast<UINT8>(Fields.tm_min),
          .Second = static_cast<UINT8>(Fields.tm_sec),
          .TimeZone = EFI_UNSPECIFIED_TIMEZONE};
}

std::time_t ToHostTime(const EFI_TIME& Time) {
  std::tm Fields{.tm_sec = Time.Second,
                 .tm_min = Time.Minute,
                 .tm_hour = Time.Hour,
                 .tm_mday = Time.Day,
                 .tm_mon = Time.Month - 1,
                 .tm_year = Time.Year - CalendarBaseYear};
  return timegm(&Fields);
}

}  // namespace host
