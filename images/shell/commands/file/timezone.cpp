// timezone: shows, lists or sets the time zone.
#include "base/services.h"
#include "base/text.h"
#include "shell/commands/file/clock.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "timezone.man"
};

// -s has to stay last, because the command description cuts it off where the clock cannot be set.
constexpr COMMAND_SWITCH Switches[] = {{u"-l"}, {u"-f"}, {u"-s", ArgSwitchTime}};

// TimeZone is in minutes with the sign of EFI_TIME: UTC is local time plus this value, so zones
// west of UTC are positive.
struct Zone {
  INT16 TimeZone;
  StringId Description;
};

// Serves both directions: -l prints the rows in this order, and -s accepts no offset that is
// missing here. A new row therefore also makes a new zone settable.
constexpr Zone Zones[] = {
    {720, Msg::ZoneWest1200},  {660, Msg::ZoneWest1100},  {600, Msg::ZoneWest1000},
    {540, Msg::ZoneWest0900},  {480, Msg::ZoneWest0800},  {420, Msg::ZoneWest0700},
    {360, Msg::ZoneWest0600},  {300, Msg::ZoneWest0500},  {270, Msg::ZoneWest0430},
    {240, Msg::ZoneWest0400},  {210, Msg::ZoneWest0330},  {180, Msg::ZoneWest0300},
    {120, Msg::ZoneWest0200},  {60, Msg::ZoneWest0100},   {0, Msg::ZoneUtc},
    {-60, Msg::ZoneEast0100},  {-120, Msg::ZoneEast0200}, {-180, Msg::ZoneEast0300},
    {-210, Msg::ZoneEast0330}, {-240, Msg::ZoneEast0400}, {-270, Msg::ZoneEast0430},
    {-300, Msg::ZoneEast0500}, {-330, Msg::ZoneEast0530}, {-345, Msg::ZoneEast0545},
    {-360, Msg::ZoneEast0600}, {-390, Msg::ZoneEast0630}, {-420, Msg::ZoneEast0700},
    {-480, Msg::ZoneEast0800}, {-540, Msg::ZoneEast0900}, {-570, Msg::ZoneEast0930},
    {-600, Msg::ZoneEast1000}, {-660, Msg::ZoneEast1100}, {-720, Msg::ZoneEast1200},
    {-780, Msg::ZoneEast1300}, {-840, Msg::ZoneEast1400}, {EFI_UNSPECIFIED_TIMEZONE, Msg::ZoneLocal},
};

// Null if the offset has no row, which is possible for a zone that the firmware reports.
const Zone* FindZone(INT32 TimeZone) {
  return FindIf(Zones, [TimeZone](const Zone& Row) { return Row.TimeZone == TimeZone; });
}

Result<INT16> ReadZone(std::u16string_view Text) {
  if (NamesLocalTime(Text)) {
    return EFI_UNSPECIFIED_TIMEZONE;
  }
  // The minus is taken off before the fields are read, so that it applies to hours and minutes
  // together.
  const bool West = ConsumePrefix(Text, u"-");
  const ClockFields Fields = TRY(ReadClockFields(Text, u':', 2));
  // The minutes may be left out and then count as 0. "-4:30" gives 270 and finds the row 270;
  // "5:45" gives 345 and finds -345.
  const INT32 Minutes = TRY(ByteField(Fields[0])) * 60 + TRY(ByteField(Fields[1].value_or(0)));
  const Zone* Listed = FindZone(West ? Minutes : -Minutes);
  // A well-formed offset can still be refused: "1:15" gives 75, and there is no row for -75.
  if (Listed == nullptr) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Listed->TimeZone;
}

EFI_STATUS TimeZoneSet(const Invocation& Call, std::u16string_view Text) {
  // The text is read first, so a bad one fails without touching the clock.
  const INT16 TimeZone = TRY(ReadZone(Text));
  EFI_TIME Time = TRY(ReadClock(Call));
  // The hour and minute go back as they were read. They are not converted, so the same time of day
  // now belongs to the new zone.
  Time.TimeZone = TimeZone;
  return gRT->SetTime(&Time);
}

SHELL_STATUS ChangeZone(const Invocation& Call) {
  if (Call.Has(u"-l") || Call.Has(u"-f")) {
    // -s does not combine with the switches that show something, and the handler leaves that check
    // to this function.
    return Call.Refuse(Msg::InvalidArgument, u"-l or -f");
  }
  const std::optional<ZStringView> Text = Call.Value(u"-s");
  if (!Text) {
    return Call.Refuse(Msg::MissingFlagValue, u"-s");
  }
  return IsError(TimeZoneSet(Call, *Text)) ? Call.Refuse(Msg::InvalidArgument, *Text) : SHELL_SUCCESS;
}

void PrintZone(const Invocation& Call, INT16 TimeZone, bool Full) {
  // The description is printed for -f alone. A zone without a row falls through to the plain
  // offset, followed by Msg::ZoneUnknown.
  if (const Zone* Listed = FindZone(TimeZone); Full && Listed != nullptr) {
    Call.Print(Listed->Description);
    return;
  }
  const UtcOffset Offset(TimeZone);
  Call.Print(TimeZone == EFI_UNSPECIFIED_TIMEZONE ? StringId(Msg::ZoneLocalLine) : Msg::ZoneOffsetLine,
             Offset.Sign, Offset.Hours, Offset.Minutes);
  if (Full) {
    Call.Print(Msg::ZoneUnknown);
  }
}

SHELL_STATUS TimeZoneCommandHandler(Invocation& Call) {
  // Tested first, so that ChangeZone sees and refuses an -l or -f given along with -s. Of those
  // two, -l wins when both are given.
  if (Call.Has(u"-s")) {
    return ChangeZone(Call);
  }
  if (Call.Has(u"-l")) {
    for (const Zone& Row : Zones) {
      Call.Print(Row.Description);
    }
  } else {
    PrintZone(Call, TRY(ReadClock(Call)).TimeZone, Call.Has(u"-f"));
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription TimeZoneCommand{
    .Name = u"timezone",
    .Handler = TimeZoneCommandHandler,
    .Help = {Msg::TimeZonePage, Page},
    .Switches = SwitchTable(Switches).first(ClockIsSettable ? 3 : 2),
    .Arguments = Exactly(0),
    .AlwaysAllowNumbers = ClockIsSettable,
};

}  // namespace shell::file
