// date: shows or sets the date.
#include "base/services.h"
#include "shell/commands/file/clock.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "date.man"
};

// Two digits mean a year from 1998 to 2097.
UINT16 FullYear(UINT16 Year) { return Year >= 100 ? Year : Year + (Year < 98 ? 2000 : 1900); }

EFI_STATUS DateSet(const Invocation& Call, std::u16string_view Text) {
  const auto [Month, Day, Year] = TRY(ReadClockFields(Text, u'/', 3));
  if (!Year) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_TIME Time = TRY(ReadClock(Call));
  Time.Month = TRY(ByteField(Month));
  Time.Day = TRY(ByteField(Day));
  Time.Year = FullYear(*Year);
  return gRT->SetTime(&Time);
}

SHELL_STATUS DateCommandHandler(Invocation& Call) {
  if (const auto Text = Call.Argument(0)) {
    return IsError(DateSet(Call, *Text)) ? Call.Refuse(Msg::InvalidArgument, *Text) : SHELL_SUCCESS;
  }
  const EFI_TIME Now = TRY(ReadClock(Call));
  if (Call.Has(u"-sfo")) {
    Call.PrintSfoHeader();
    Call.PrintRecord(Msg::DateRecord, Now.Day, Now.Month, Now.Year);
  } else {
    Call.Print(Msg::DateLine, Now.Month, Now.Day, Now.Year);
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription DateCommand{
    .Name = u"date",
    .Handler = DateCommandHandler,
    .Help = {Msg::DatePage, Page},
    .Switches = SfoSwitchOnly,
    .Arguments = AtMost(ClockIsSettable ? 1 : 0),
};

}  // namespace shell::file
