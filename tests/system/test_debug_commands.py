"""The diagnostic commands on both platforms, and under QEMU on the firmware's own data."""

import random
import re
import struct
import time

import pytest

from harness import spare_disk

QUIET = "@echo -off\nfs0:\n"
VENDOR = "01234567-89AB-CDEF-0123-456789ABCDEF"


def output_of(kestrane, script, **arguments):
    result = kestrane.script(QUIET + script, **arguments)
    assert (result.stderr, result.returncode) == ("", 0), result.stdout
    return result.stdout


def test_compression_round_trips_over_longer_files(kestrane):
    original = bytes(random.Random(1).choices(b"abcdefgh \n", k=50000))
    (kestrane.volume / "in").write_bytes(original)
    for name in ("packed", "out"):
        (kestrane.volume / name).write_bytes(bytes(70000))
    output = output_of(kestrane, "eficompress in packed\nefidecompress packed out\ncomp in out")
    assert output.endswith("[no differences encountered]\n")
    packed = (kestrane.volume / "packed").read_bytes()
    assert struct.unpack_from("<II", packed) == (len(packed) - 8, len(original))
    assert (kestrane.volume / "out").read_bytes() == original


def test_variables_are_saved_deleted_and_loaded_back(kestrane):
    ours = f"-guid {VENDOR}"
    output = output_of(
        kestrane,
        f"setvar V {ours} -bs =0102\ndmpstore {ours} -s saved\ndmpstore {ours} -d\nsetvar V {ours}\n"
        f"dmpstore {ours} -l saved\nsetvar V {ours}",
    )
    assert "setvar: Unable to get" in output
    assert output.endswith(f"{VENDOR} - V - 0002 Bytes\n01 02 \n")


def test_a_boot_option_is_added_given_data_and_removed(kestrane):
    (kestrane.volume / "os.efi").write_bytes(b"MZ")
    output = output_of(
        kestrane,
        'bcfg boot addp 0 os.efi Mine\nbcfg boot -opt 0 ^"quiet^"\nbcfg boot dump -v\n'
        "bcfg boot rm 0\necho removed\nbcfg boot dump",
    )
    before, after = output.split("removed")
    assert re.search(r"Desc    - Mine\n  DevPath - HD\(1,.*os\.efi\n  Optional- Y\n.*\*q\.u\.i\.e\.t\.\.\.\*", before)
    assert "Mine" not in after


def test_dmem_finds_the_system_table(kestrane):
    assert re.match(r"Memory Address \w{16} 200 Bytes\n.*\*IBI SYST", output_of(kestrane, "dmem"))


def test_a_range_that_runs_past_the_top_of_memory_is_refused_before_anything_is_read(kestrane):
    # An item of mm that would run past the top is never aligned.
    output = output_of(kestrane, "dmem FFFFFFFFFFFFFFFF 0x10\nmem FFFFFFFFFFFFFF00\nmm FFFFFFFFFFFFFFFF -w 2 -n\n"
                                 "hexedit -m FFFFFFFFFFFFFFF0 0x11\necho still here")
    assert output == ("dmem: Invalid argument - '0x10'\ndmem: Invalid argument - 'FFFFFFFFFFFFFF00'\n"
                      "mm: Address parameter FFFFFFFFFFFFFFFF is not aligned.\n"
                      "hexedit: Invalid argument - '0x11'\nstill here\n")


@pytest.mark.only("qemu")
def test_memmap_shows_the_machines_gigabyte(kestrane):
    output = output_of(kestrane, "memmap")
    assert " 0000000040000000-" in output
    assert 1000 <= int(re.search(r"Total Memory: +([\d,]+) MB", output)[1].replace(",", "")) <= 1024


@pytest.mark.only("qemu")
def test_dblk_and_mm_reach_real_devices(kestrane):
    output = output_of(kestrane, "dblk fs0:\nmm 9000FE0 -w 4 -mmio")
    assert re.search(r"000001F0: .* 55 AA  \*", output), "the volume's boot sector"
    assert output.endswith("0x00000011\n"), "the UART's part number"


@pytest.mark.only("qemu")
def test_blocks_past_the_last_are_refused_and_a_write_there_changes_no_block(kestrane, tmp_path):
    spare = tmp_path / "spare.img"
    attached = spare_disk(spare, 0x80)
    output = output_of(kestrane, "dblk blk4 7F\necho %lasterror%\ndblk blk4 80\necho %lasterror%\n"
                                 "dblk blk4 7F 2\necho %lasterror%\ndblk blk4 FFFFFFFFFFFFFFFF\necho %lasterror%",
                       environment=attached)
    last_block = spare.read_bytes()[-512:]
    assert output.startswith("LBA 000000000000007F Size 00000200 bytes") and f"{last_block[-1]:02X}  *" in output
    refused = "dblk: Read file error - 'BlockIo'\n0x7\n"
    assert output.endswith("\n0x0\n" + 3 * refused), output

    before = spare.read_bytes()
    (kestrane.volume / "order").write_text("write past the end")
    run = kestrane.script("", image="Probe", environment=attached)
    refusals = "Invalid Parameter, Invalid Parameter, Invalid Parameter"
    assert f"\n7F: {refusals}\n" in run.stdout and run.stdout.count(refusals) == run.stdout.count(": "), run.stdout
    assert spare.read_bytes() == before


def test_mm_and_dmem_go_through_the_root_bridge(kestrane):
    identity = {"host": "0x00024B53", "qemu": "0x00051B36"}[kestrane.platform]
    assert output_of(kestrane, "mm 10000 -w 4 -pci\nmm 100000 -w 4 -pcie") == f"{identity}\n{identity}\n"
    assert re.match(r"Memory Mapped IO Address \w{16} 200 Bytes\n.*\*IBI SYST", output_of(kestrane, "dmem -mmio"))


@pytest.mark.only("host")
@pytest.mark.parametrize("line, address", [
    ("mm 0 -w 4 -n", 0), ("mm 10 -mmio -w 2 -n", 0x10), ("dmem 0 10", 0), ("mm 8 5", 8),
])
def test_an_address_with_nothing_behind_it_stops_the_machine(kestrane, line, address):
    result = kestrane.script(QUIET + line)
    assert (result.stderr, result.returncode) == (f"run: data abort: nothing answers at address 0x{address:016X}\n", 1)


@pytest.mark.only("host")
def test_the_root_bridge_refuses_memory_that_nothing_answers(kestrane):
    assert output_of(kestrane, "hexedit -m 10000000 14") == "Memory Specified Not Accessible\n"


def test_the_console_and_its_port_are_listed(kestrane):
    output = output_of(kestrane, "mode\nsermode")
    assert "  Col    80 Row    25  *\n" in output
    assert output.endswith(") - (115200, N, 8, 1)\n")


def seconds_to_end_on_ctrl_c(kestrane, line, started):
    """Types a line at the prompt of FS0:, then Ctrl-C once `started` holds for what it printed; gives the
    seconds until the prompt came back. The run is left, so that the volume shows what the line left of it."""
    terminal = kestrane.terminal()
    terminal.wait_for("to skip startup.nsh")
    terminal.type(" ")
    terminal.wait_for("Shell>")
    terminal.type("fs0:{Enter}")
    terminal.wait_for("FS0:\\>")
    start = len(terminal.transcript)
    terminal.type(line + "{Enter}")
    terminal.wait_until(lambda: started(terminal.transcript[start:]), what=f"the start of {line!r}")
    terminal.type("{Ctrl-C}")
    pressed = time.monotonic()
    terminal.wait_until(lambda: "FS0:\\>" in terminal.transcript[start:], what=f"the end of {line!r}")
    waited = time.monotonic() - pressed
    terminal.type("echo %lasterror%{Enter}")
    terminal.wait_for("0x15")
    terminal.leave()
    return waited


# The dump would last for hours on the serial console.
@pytest.mark.only("qemu")
def test_ctrl_c_ends_a_dump_of_128_mib_at_once(kestrane):
    assert seconds_to_end_on_ctrl_c(kestrane, "dmem 40000000 8000000", lambda said: said.count("\n") > 200) < 1


def a_second_after(text=""):
    """A condition for `seconds_to_end_on_ctrl_c`: a second has passed since the text was printed, or without
    one since the line was typed."""
    seen = []

    def holds(said):
        if text in said and not seen:
            seen.append(time.monotonic())
        return bool(seen) and time.monotonic() > seen[0] + 1

    return holds


# The files are sparse in the folder of a host volume, but a disk under QEMU would hold them whole.
@pytest.mark.only("host")
def test_ctrl_c_ends_a_comparison_of_large_files_at_once(kestrane):
    for name in ("a", "b"):
        with open(kestrane.volume / name, "wb") as large:
            large.truncate((4 << 30) - 1)  # the largest that FAT holds
    assert seconds_to_end_on_ctrl_c(kestrane, "comp a b", a_second_after("Compare")) < 1


# An output that was there keeps its contents, and one that the command made is not left behind empty.
@pytest.mark.parametrize("output", [b"plain text", None])
def test_ctrl_c_ends_a_compression_of_a_large_file_at_once(kestrane, output):
    (kestrane.volume / "in").write_bytes(random.Random(3).randbytes(32 << 20))
    if output is not None:
        (kestrane.volume / "out").write_bytes(output)
    assert seconds_to_end_on_ctrl_c(kestrane, "eficompress in out", a_second_after()) < 1
    assert ((kestrane.volume / "out").read_bytes() if (kestrane.volume / "out").exists() else None) == output
