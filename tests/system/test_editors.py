"""The two editors on a real terminal, on both platforms."""

import re

import pytest

from harness import spare_disk


def start_at_fs0(kestrane, environment=None):
    terminal = kestrane.terminal(environment=environment)
    terminal.wait_for("startup.nsh")
    terminal.type("{Esc}")
    terminal.wait_for("Shell> ")
    step(terminal, "fs0:{Enter}", "FS0:\\>")
    return terminal


def step(terminal, keys, text):
    terminal.type(keys)
    terminal.wait_for(text)


def test_a_text_is_shortened_saved_and_typed(kestrane):
    (kestrane.volume / "notes.txt").write_bytes(b"first\r\nunwanted\nthe cat\r\n")
    terminal = start_at_fs0(kestrane)
    step(terminal, "edit notes.txt{Enter}", "4 Lines Read")
    step(terminal, "{End}!{Down}{Ctrl-K}{F5}cat{Enter}dog{Enter}a{Ctrl-S}", "File to Save: [notes.txt]")
    step(terminal, "{Enter}", "3 Lines Wrote")
    assert terminal.lines[:4] == ["UEFI EDIT notes.txt                   ASCII", "first!", "the dog", ""]
    assert [terminal.screen.buffer[row][0].bg == "white" for row in (0, 1, 24)] == [True, False, True]
    step(terminal, "{Ctrl-Q}", "FS0:\\>")
    step(terminal, "type notes.txt{Enter}", "first!\nthe dog")
    terminal.leave()
    assert {file.name: file.read_bytes() for file in kestrane.volume.iterdir()} == {
        "notes.txt": b"first!\r\nthe dog\r\n"
    }


def test_bytes_are_edited_in_a_file_and_in_memory_and_read_from_a_disk(kestrane):
    (kestrane.volume / "data.bin").write_bytes(bytes(range(20)))
    terminal = start_at_fs0(kestrane)
    step(terminal, "hexedit data.bin{Enter}", "00000010 10 11 12 13")
    step(terminal, "ff{Delete}{F9}yfs0{Enter}0{Enter}1{Enter}", "33 Lines Read")
    assert terminal.lines[0] == "UEFI HEXEDIT fs0                    Offset 0 | Size 1"

    # Free memory under QEMU, and the host's bridge has storage in its window.
    address = "60000000" if kestrane.platform == "qemu" else "10000000"
    open_memory = f"{{F10}}{address}{{Enter}}2{{Enter}}"
    step(terminal, open_memory + "4f4b{F2}y" + open_memory, "1 Lines Read")
    step(terminal, "{F1}2{Enter}", "Invalid Offset")
    assert terminal.lines[1].split() == ["00000000", "4F", "4B", "OK"]
    step(terminal, "{F3}", "FS0:\\>")
    terminal.leave()
    assert (kestrane.volume / "data.bin").read_bytes() == b"\xff" + bytes(range(2, 20))


@pytest.mark.only("qemu")
def test_hexedit_saves_the_last_block_of_a_disk_and_reaches_no_further(kestrane, tmp_path):
    spare = tmp_path / "spare.img"
    terminal = start_at_fs0(kestrane, spare_disk(spare, 0x80))
    before = spare.read_bytes()
    step(terminal, "hexedit -d blk4 0x7F 1{Enter}", "33 Lines Read")
    step(terminal, "5a{Ctrl-S}", "Dangerous to save disk/mem buffer.")
    step(terminal, "y{Ctrl-Q}", "FS0:\\>")
    step(terminal, "hexedit -d blk4 0x80 1{Enter}", "Invalid Offset + Size")
    terminal.leave()
    assert spare.read_bytes() == before[:0x7F * 512] + b"\x5A" + before[0x7F * 512 + 1:]


def test_characters_without_a_cell_of_their_own_keep_the_text_in_step_and_are_saved(kestrane):
    # Combining marks, zero-width and direction characters, and two halves of no pair.
    text = "a\u0301b\u200bc\u202ad\u2069e\ud800f\udfff\u20ddg\u1ab0\u1dc0\ufe20h\r\n"
    data = b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass")
    (kestrane.volume / "marks.txt").write_bytes(data)
    terminal = start_at_fs0(kestrane)
    step(terminal, "edit marks.txt{Enter}", "2 Lines Read")
    terminal.type("{Right}" * 13)
    cursor = terminal.screen.cursor
    terminal.wait_until(lambda: terminal.lines[24].startswith(" 1,14 ") and (cursor.x, cursor.y) == (13, 1))
    assert terminal.lines[1] == "a.b.c.d.e.f..g...h"
    step(terminal, "x{Backspace}{Ctrl-S}{Enter}", "2 Lines Wrote")
    step(terminal, "{Ctrl-Q}", "FS0:\\>")
    terminal.leave()
    assert (kestrane.volume / "marks.txt").read_bytes() == data


@pytest.mark.only("host")
def test_hexedit_reaches_all_that_the_memory_map_describes_and_no_more(kestrane):
    runs = re.findall(r"^\w+ +([0-9A-F]{16})-([0-9A-F]{16}) ", kestrane.script("memmap").stdout, re.MULTILINE)
    start, end = min(int(first, 16) for first, _ in runs), max(int(last, 16) for _, last in runs) + 1
    terminal = start_at_fs0(kestrane)
    # A number without 0x and without a letter is decimal, as the help says.
    for address, size, text in ((start, "0x10", "2 Lines Read"), (end - 16, "0x10", "2 Lines Read"),
                                (end - 16, "0x11", "Memory Specified Not Accessible")):
        step(terminal, f"hexedit -m 0x{address:X} {size}{{Enter}}", text)
        if text.endswith("Read"):
            step(terminal, "{Ctrl-Q}", "FS0:\\>")
    terminal.leave()
