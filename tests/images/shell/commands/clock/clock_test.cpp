#include <gmock/gmock.h>

#include "support/memory_sweep.h"

namespace {

using ClockTest = ShellTest;

ShellCase Refused(std::string Command, std::string Switches, std::string Value) {
  return {Command + Switches + " " + Value, Command + ": Invalid argument - '" + Value + "'\n",
          SHELL_INVALID_PARAMETER};
}

TEST_F(ClockTest, ADateIsSetWholeOrNotAtAll) {
  ExpectCases({
      {"date 3/7/98\ndate", "03/07/1998\n"},
      {"date 3/7/97\ndate -sfo", "ShellCommand,\"date\"\nDate,\"07\",\"03\",\"2097\"\n"},
      Refused("date", "", "257/1/24"),
      Refused("date", "", "1/1/67560"),
      Refused("date", "", "12//2"),
      Refused("date", "", "3/7"),
      Refused("date", "", "2/30/24"),
      Refused("date", "", "1/1/1/1"),
      {"date", "03/07/2097\n"},
  });
}

TEST_F(ClockTest, TimeKeepsWhatIsNotGiven) {
  ExpectCases({
      {"time 12:30 -tz 480 -d 3\ntime", "12:30:00 (UTC+08:00)\n"},
      {"time 1:2:3 -tz -210\ntime -d", "01:02:03 (UTC-03:30) DST: Affected and Adjusted\n"},
      {"time 9:00 -tz _L\ntime", "09:00:00 (LOCAL)\n"},
      Refused("time", "", "7"),
      Refused("time", "", "256:00"),
      Refused("time", "", "1:"),
      {"time -tz -65596", "time: Bad value - '65596' for flag - '-tz'\n", SHELL_INVALID_PARAMETER},
      {"time -d 257", "time: Bad value - '257' for flag - '-d'\n", SHELL_INVALID_PARAMETER},
      {"time -d 2", "time: Bad value - '2' for flag - '-d'\n", SHELL_INVALID_PARAMETER},
      {"time -tz", "time: Missing argument for flag - '-tz'\n", SHELL_INVALID_PARAMETER},
  });
}

TEST_F(ClockTest, TimeThatRunsOutOfMemorySetsNothingOrAll) {
  const auto Set = [&](bool Succeeded) {
    if (Succeeded) {
      EXPECT_THAT(Output("time -d"), testing::MatchesRegex("12:30:0[0-9] \\(UTC\\+08:00\\) DST: Affected\n"));
    }
  };
  MemorySweep{[&] { Run("time 1:00 -tz 0 -d 0"); }, Set}.Run(*this, "time 12:30 -tz 480 -d 1");
  MemorySweep().Run(*this, "time -d");
}

TEST_F(ClockTest, OnlyAListedZoneIsSet) {
  ExpectCases({
      {"timezone -s 05:45\ntimezone\ntimezone -f", "UTC+05:45\nUTC+05:45, Kathmandu\n"},
      {"timezone -s -03:30\ntimezone", "UTC-03:30\n"},
      Refused("timezone", " -s", "08:15"),
      Refused("timezone", " -s", "08:256"),
      {"timezone -s 01:00 -f", "timezone: Invalid argument - '-l or -f'\n", SHELL_INVALID_PARAMETER},
      {"time -tz 7\ntimezone -f", "UTC+00:07\nNo additional information known."},
      {"timezone -s _local\ntimezone", "LOCAL\n"},
  });
  EXPECT_EQ(std::ranges::count(Output("timezone -l"), '\n'), 36);
}

}  // namespace
