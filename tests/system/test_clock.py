"""The clock of each platform, through time and timezone: the time zone and the daylight flags stay as set."""

import re

QUIET = "@echo -off\n"
BEIJING = "UTC+08:00, Beijing, Chongqing, Hong Kong, Urumqi, Taipei, Perth"


def test_the_zone_and_the_daylight_flags_read_as_they_were_set(kestrane):
    script = "time 12:00 -tz 100\ntimezone -f\ntimezone -s 08:00\ntimezone -f\ntime -d 3\ntime -d"
    lines = kestrane.script(QUIET + script).stdout.splitlines()
    assert lines[:2] == ["UTC+01:40", f"No additional information known.{BEIJING}"]
    assert re.fullmatch(r"\d\d:\d\d:\d\d \(UTC\+08:00\) DST: Affected and Adjusted", lines[2])


def test_the_zone_outlives_a_reset_where_the_board_keeps_its_settings(kestrane, tmp_path):
    state = ("--state", tmp_path / "state")
    kestrane.script(QUIET + "timezone -s -03:30\ntime -d 1", *state)
    for options, zone in (state, "(UTC-03:30) DST: Affected"), ((), "(LOCAL) DST: Not Affected"):
        assert kestrane.script(QUIET + "time -d", *options).stdout.endswith(f" {zone}\n")
