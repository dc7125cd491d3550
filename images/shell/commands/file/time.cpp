// time: shows or sets the time of day, the zone and the daylight-saving flags.
#include "base/services.h"
#include "base/text.h"
#include "shell/commands/file/clock.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "time.man"
};

// -tz has to stay last: where the clock cannot be set, the command description takes just the
// first row.
constexpr COMMAND_SWITCH Switches[] = {{u"-d", ArgSwitchValue}, {u"-tz", ArgSwitchValue}};

// By the value of the flags.
constexpr std::array<StringId, 4> DaylightLines{Msg::DaylightNotAffected, Msg::DaylightAffected,
                                                Msg::DaylightAdjusted, Msg::DaylightAffectedAndAdjusted};

constexpr UINTN MinutesPerDay = 1440;

// What is absent stays as it is.
struct TimeChange {
  std::optional<ZStringView> Text;
  std::optional<INT16> TimeZone;
  std::optional<UINT8> Daylight;
};

// The line is left open, since the handler follows it with either the daylight text or
// Msg::LineEnd.
void PrintTime(const Invocation& Call, const EFI_TIME& Now) {
  const UtcOffset Offset(Now.TimeZone);
  Call.Print(Now.TimeZone == EFI_UNSPECIFIED_TIMEZONE ? StringId(Msg::LocalTime) : Msg::TimeInZone, Now.Hour,
             Now.Minute, Now.Second, Offset.Sign, Offset.Hours, Offset.Minutes);
}

void PrintDaylight(const Invocation& Call, UINT8 Daylight) {
  // The value comes from the firmware and may lie outside the four known ones, so it is checked
  // before it serves as an index.
  if (Daylight < DaylightLines.size()) {
    Call.Print(DaylightLines[Daylight]);
  } else {
    Call.Complain(Msg::FirmwareValueWrong, u"gRT->GetTime", u"TheTime.Daylight", Daylight);
  }
}

Result<INT16> ReadTimeZone(const Invocation& Call) {
  const std::optional<ZStringView> Typed = Call.Value(u"-tz");
  if (!Typed) {
    return Call.Refuse(Msg::MissingFlagValue, u"-tz");
  }
  // The typed sign is that of the usual offset from UTC, while EFI_TIME counts the other way, with
  // UTC being local time plus TimeZone. So "-300" is stored as 300 and "+60" or "60" as -60.
  const bool West = Typed->starts_with(u'-');
  const ZStringView Digits = Typed->After(West || Typed->starts_with(u'+') ? 1 : 0);
  const UINTN Minutes = ShellLibTextToUintn(Digits);
  // The number that EFI uses for an unspecified zone is accepted when typed without a minus. It is
  // larger than MinutesPerDay, so this test must precede the range check.
  if (NamesLocalTime(*Typed) || (!West && Minutes == EFI_UNSPECIFIED_TIMEZONE)) {
    return EFI_UNSPECIFIED_TIMEZONE;
  }
  if (Minutes > MinutesPerDay) {
    return Call.Refuse(Msg::BadFlagValue, Digits, u"-tz");
  }
  // The subtraction is unsigned and wraps; the cast brings it back, so 60 becomes -60. The range
  // check above ensures that the result fits an INT16.
  return static_cast<INT16>(West ? Minutes : 0 - Minutes);
}

Result<UINT8> ReadDaylight(const Invocation& Call, ZStringView Typed) {
  // A time cannot have been adjusted unless it is to be adjusted.
  const UINTN Flags = ShellLibTextToUintn(Typed);
  // Of 0 to 3, this refuses 2 alone. The test is made on the full width, because a cast to UINT8
  // first would turn 257 into 1.
  if (Typed.starts_with(u'-') || Flags >= DaylightLines.size() || Flags == EFI_TIME_IN_DAYLIGHT) {
    return Call.Refuse(Msg::BadFlagValue, Typed, u"-d");
  }
  return static_cast<UINT8>(Flags);
}

EFI_STATUS TimeSet(const Invocation& Call, const TimeChange& Change) {
  // SetTime takes a whole record, so the current one is read first. The date and whatever the
  // change leaves out go back as they were.
  EFI_TIME Time = TRY(ReadClock(Call));
  if (Change.Text) {
    const auto [Hour, Minute, Second] = TRY(ReadClockFields(*Change.Text, u':', 3));
    Time.Hour = TRY(ByteField(Hour));
    Time.Minute = TRY(ByteField(Minute));
    // Seconds may be left out: 12:30 sets 12:30:00.
    Time.Second = TRY(ByteField(Second.value_or(0)));
  }
  Time.TimeZone = Change.TimeZone.value_or(Time.TimeZone);
  Time.Daylight = Change.Daylight.value_or(Time.Daylight);
  return gRT->SetTime(&Time);
}

SHELL_STATUS ChangeTime(const Invocation& Call) {
  TimeChange Change{.Text = Call.Argument(0)};
  if (Call.Has(u"-tz")) {
    Change.TimeZone = TRY(ReadTimeZone(Call));
  }
  // A -d without a value does not get here, because the handler takes it as a request to show the
  // flags.
  if (const auto Daylight = Call.Value(u"-d")) {
    Change.Daylight = TRY(ReadDaylight(Call, *Daylight));
  }
  // All parts are read before this point, so a bad zone or bad flags leave the clock untouched.
  if (IsError(TimeSet(Call, Change))) {
    return Call.Refuse(Msg::InvalidArgument, Change.Text ? Change.Text->c_str() : nullptr);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS TimeCommandHandler(Invocation& Call) {
  const EFI_TIME Now = TRY(ReadClock(Call));
  // The description sets no limit on arguments, so it is checked here.
  TRY(Call.Expect(AtMost(1)));
  if (Call.Has(u"-d") && !Call.Value(u"-d")) {
    PrintTime(Call, Now);
    PrintDaylight(Call, Now.Daylight);
  } else if (Call.Arguments().empty() && !Call.Has(u"-d") && !Call.Has(u"-tz")) {
    PrintTime(Call, Now);
    Call.Print(Msg::LineEnd);
  } else {
    // Where the clock cannot be set, whatever is more than a request to show is refused.
    return ClockIsSettable ? ChangeTime(Call) : Call.Refuse(Msg::TooManyArguments);
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription TimeCommand{
    .Name = u"time",
    .Handler = TimeCommandHandler,
    .Help = {Msg::TimePage, Page},
    .Switches = SwitchTable(Switches).first(ClockIsSettable ? 2 : 1),
    .AlwaysAllowNumbers = true,
};

}  // namespace shell::file
