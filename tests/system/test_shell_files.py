"""The file commands on both platforms. Under QEMU they work on real FAT, through a driver that cannot rename."""

import os
import re
import shutil
import subprocess
from datetime import datetime

import pytest

QUIET = "@echo -off\nfs0:\n"
MIB = 1 << 20
LARGE = bytes(range(256)) * 50
TREE = {"d/Long name [1].txt": b"hello", "d/e/large.bin": LARGE, "d/empty": b""}


def contents(folder):
    return {str(path.relative_to(folder)): path.read_bytes() for path in folder.rglob("*") if path.is_file()}


@pytest.fixture
def shell(kestrane):
    for name, data in TREE.items():
        (kestrane.volume / name).parent.mkdir(parents=True, exist_ok=True)
        (kestrane.volume / name).write_bytes(data)
    return kestrane


def test_a_script_lists_copies_types_and_deletes(shell):
    result = shell.script(
        QUIET + "mkdir n\ncp -r d n\ncp d\\Long* n\\d\\e\\large.bin\ntype n\\d\\e\\large.bin\n"
        "rm -q d\nls -r -sfo *.bin | parse FileInfo 3\necho %lasterror%")
    assert result.stdout == "- [ok]\n- [ok]\nhello\n5\n0x0\n"
    assert contents(shell.volume) == {f"n/{name}": data for name, data in TREE.items()} | {"n/d/e/large.bin": b"hello"}


def test_a_tree_moves_to_another_volume(shell, tmp_path):
    (tmp_path / "fs1").mkdir()
    result = shell.script(QUIET + "mv d fs1:\\", "--volume", tmp_path / "fs1")
    assert result.stdout.endswith("- [ok]\n")
    assert (list(shell.volume.iterdir()), contents(tmp_path / "fs1")) == ([], TREE)


@pytest.mark.only("host")
def test_a_folder_that_cannot_be_written_is_a_write_protected_volume(shell):
    # Root may write any folder, so for root it is bound read-only in a mount namespace of the run's own.
    bind = 'mount --bind -o ro "$0" "$0" && exec "$@"'
    within = ["unshare", "--mount", "--propagation", "private", "sh", "-c", bind, shell.volume]
    if os.geteuid() != 0:
        shell.volume.chmod(0o555)
        within = []
    try:
        result = shell.script(QUIET + "vol\nattrib +h d\necho %lasterror%\nvol -n NEW\necho %lasterror%",
                              within=within)
    finally:
        shell.volume.chmod(0o755)
    assert result.returncode == 0, result.stderr
    volume = "Volume  (r)\n"
    assert result.stdout.startswith(volume), result.stdout
    assert "attrib: File access error - 'd'\n0xF\n" in result.stdout
    assert result.stdout.endswith("vol: Cannot open file - 'FS0:\\'\n0xF\n")
    assert contents(shell.volume) == TREE


@pytest.mark.only("qemu")
def test_a_refused_rename_and_a_short_name_cost_no_file(shell):
    terminal = shell.terminal()
    terminal.wait_for("to skip startup.nsh")
    terminal.type(" fs0:{Enter}cd d{Enter}mv empty e\\large.bin{Enter}")
    terminal.wait_for("Overwrite?")
    terminal.type("y")
    terminal.wait_for("mv: Status:")
    terminal.type("cp -q Long* LONGNA~1.TXT{Enter}")
    terminal.wait_for("cp: ")
    terminal.leave()
    assert contents(shell.volume) == TREE


@pytest.mark.only("qemu")
def test_a_change_that_the_driver_does_not_keep_fails_and_leaves_the_file_as_it_was(shell):
    changed = datetime(2026, 12, 28, 13, 45, 30).timestamp()
    os.utime(shell.volume / "d/empty", (changed, changed))
    result = shell.script(
        QUIET + "attrib +r d\\empty\necho %lasterror%\nattrib +h +s d\\empty\nattrib -a d\\empty\n"
        "echo %lasterror%\nattrib d\\empty\ntouch d\\empty\necho %lasterror%\nls -sfo d\\empty | parse FileInfo 10\n"
        "rm -q d\\empty\necho %lasterror%")
    assert result.stdout.splitlines() == [
        "attrib: File access error - 'd\\empty'", "0xF", "attrib: File access error - 'd\\empty'",
        "attrib: File access error - 'd\\empty'", "0xF", "Attrib:  A    empty",
        "touch: Cannot open file - 'FS0:\\d\\empty'", "touch: Cannot open file - 'empty'", "0xE", "13:45:30",
        "0x0",
    ]
    assert contents(shell.volume) == {name: data for name, data in TREE.items() if name != "d/empty"}


def test_a_file_lists_with_the_month_that_it_was_changed_in(kestrane):
    # Near the end of a day, so that no month is a neighbour's by a slip of the clock.
    for month in range(1, 13):
        changed = datetime(2024, month, 29, 23, 59, 58).timestamp()
        (kestrane.volume / f"m{month}").write_bytes(b"")
        os.utime(kestrane.volume / f"m{month}", (changed, changed))
    lines = kestrane.script(QUIET + "ls m*").stdout.splitlines()
    listed = {line.split()[-1]: line.split()[0] for line in lines if line.startswith(tuple("01"))}
    assert listed == {f"m{month}": f"{month:02}/29/2024" for month in range(1, 13)}


# Each kind at each cluster size that the formatter offers, on a disk of its own: a FAT12 of about 2,000
# clusters, a FAT16 of about 32,000, and FAT32 of about 16,000, fewer than the FAT32 File System
# Specification's count gives to FAT32 (which Linux and U-Boot read all the same), but for the one of 129,000
# clusters of one sector.
FORMATS = [(kind, sectors, {12: sectors, 16: 16 * sectors, 32: 64 if sectors == 1 else 8 * sectors}[kind])
           for kind in (12, 16, 32) for sectors in (1, 2, 4, 8, 16, 32, 64)]
FIRST_EXTRA_SLOT = 8  # past the runner's own disks, and short of the network device's, the last


def attach(disks):
    return " ".join(f"-drive if=none,id=extra{slot},format=raw,cache=unsafe,file={disk} "
                    f"-device virtio-blk-device,drive=extra{slot},bus=virtio-mmio-bus.{FIRST_EXTRA_SLOT + slot}"
                    for slot, disk in enumerate(disks))


def volume_figures(output):
    return [tuple(map(int, found)) for found in re.findall(
        r"(\d+) bytes total disk space\n(\d+) bytes available on disk\n(\d+) bytes in each allocation unit", output)]


@pytest.mark.only("qemu")
def test_the_free_space_is_what_the_allocation_table_leaves(shell):
    (shell.volume / "big").write_bytes(bytes(MIB))
    output = shell.script(QUIET + "vol\ncp -q big copy\nvol\nrm -q copy\nvol").stdout
    figures = volume_figures(output)
    assert len(figures) == 3, output
    (total, before, cluster), (_, during, _), (_, after, _) = figures
    assert cluster == 4096 and before < total - MIB
    assert (before - during, after) == (MIB, before)


@pytest.mark.only("qemu")
def test_the_free_space_of_every_kind_of_fat_is_counted_to_a_cluster(kestrane, tmp_path, monkeypatch):
    disks = []
    for kind, sectors, mebibytes in FORMATS:
        disks.append(tmp_path / f"fat{kind}-{sectors}.img")
        disks[-1].touch()
        os.truncate(disks[-1], mebibytes * MIB)
        subprocess.run(["mkfs.fat", "-F", str(kind), "-s", str(sectors), disks[-1]], check=True,
                       capture_output=True)
    # A volume formatted smaller than its disk, whose size is its own and not the disk's.
    short = tmp_path / "short.img"
    short.touch()
    os.truncate(short, 64 * MIB)
    subprocess.run(["mkfs.fat", "-F", "16", short, str(32 * MIB // 1024)], check=True, capture_output=True)
    # A volume longer than its disk, which U-Boot reads but whose table is not counted.
    cut = tmp_path / "cut.img"
    cut.touch()
    os.truncate(cut, 64 * MIB)
    subprocess.run(["mkfs.fat", "-F", "16", cut], check=True, capture_output=True)
    os.truncate(cut, 60 * MIB)
    (kestrane.volume / "data").write_bytes(bytes(range(256)) * 400)
    monkeypatch.setenv("KESTRANE_QEMU_OPTIONS", attach([*disks, short, cut]))
    # FS0: is the test's volume and FS1: the runner's own; the extra disks follow in their order.
    script = "".join(f"cp -q fs0:\\data fs{index}:\\data\nvol fs{index}:\n" for index in range(2, 2 + len(disks)))
    script += f"vol fs{2 + len(disks)}:\nvol fs{3 + len(disks)}:\necho %lasterror%\n"
    output = kestrane.script(QUIET + script).stdout
    figures = volume_figures(output)
    assert len(figures) == len(disks) + 2 and output.endswith("0x0\n"), output
    # The volume's size is the sectors that its boot sector gives it, which a formatter may round down.
    for (kind, sectors, mebibytes), disk, (total, free, unit) in zip(FORMATS, disks, figures):
        checked = subprocess.run(["fsck.fat", "-n", "-v", disk], capture_output=True, text=True).stdout
        used, clusters = map(int, re.search(r"(\d+)/(\d+) clusters", checked).groups())
        own = int(re.search(r"(\d+) sectors total", checked)[1]) * 512
        assert used > 1 and free < total == own and mebibytes * MIB - own < unit, (kind, sectors, checked)
        assert (unit, free) == (512 * sectors, (clusters - used) * 512 * sectors), (kind, sectors, checked)
    checked = subprocess.run(["fsck.fat", "-n", "-v", short], capture_output=True, text=True).stdout
    clusters = int(re.search(r"/(\d+) clusters", checked)[1])
    unit = int(re.search(r"(\d+) bytes per cluster", checked)[1])
    assert figures[-2] == (32 * MIB, clusters * unit, unit), checked
    assert figures[-1][0] == 60 * MIB


def test_load_starts_a_driver_and_refuses_an_application(kestrane):
    shutil.copy(kestrane.built_image("tests/SampleBus"), kestrane.volume / "a.efi")
    shutil.copy(kestrane.built_image("tests/ShellSample"), kestrane.volume / "b.efi")
    lines = kestrane.script(QUIET + "load a.efi b.efi\necho %lasterror%").stdout.splitlines()
    assert lines[0].startswith("Image 'FS0:\\a.efi' loaded at ")
    assert lines[1:] == ["Image 'FS0:\\b.efi' is not a driver.", "0x7"]
