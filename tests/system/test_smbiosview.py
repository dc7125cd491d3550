"""smbiosview on each platform's own tables."""

import re


def test_the_view_and_the_statistics_agree_on_the_firmwares_tables(kestrane):
    result = kestrane.script("@echo -off\nsmbiosview\necho LIST\nsmbiosview -s")
    assert (result.stderr, result.returncode) == ("", 0), result.stdout
    view, statistics = result.stdout.split("LIST\n")
    vendor = {"host": "Kestrane", "qemu": "U-Boot"}[kestrane.platform]
    assert f"\nVendor: {vendor}\n" in view
    assert "This structure indicates the End-of-table!\n" in view
    viewed = [int(found) for found in re.findall(r"^Type=(\d+),", view, re.M)]
    assert viewed == [int(found) for found in re.findall(r"   Type=(\d+)", statistics)]
    assert {0, 1, 4, 127} <= set(viewed)
