"""How the changes on an emulated disk come back into its folder. mtools plays the machine."""

import os
import struct
import subprocess
import tempfile
from datetime import datetime

import pytest

from disk import PARTITION_START
from project import Failure
from volume import Volume


def fill(folder, files):
    for name, text in files.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_text(text)


def contents(folder):
    return {str(path.relative_to(folder)): path.read_text() for path in folder.rglob("*") if path.is_file()}


class Loan:
    def __init__(self, root):
        self.folder = root / "folder"
        self.folder.mkdir()
        self._workspace = root / "run/fs0"

    def lend(self, files, modified=None):
        fill(self.folder, files)
        for name, moment in (modified or {}).items():
            os.utime(self.folder / name, (moment.timestamp(), moment.timestamp()))
        self.volume = Volume(self.folder, self._workspace, signature=1)

    def do(self, command, *arguments, text=""):
        image = f"{self.volume.disk.path}@@{PARTITION_START}"
        subprocess.run([command, "-i", image, *arguments], input=text, text=True, check=True)

    def write(self, name, text):
        self.do("mcopy", "-o", "-", f"::{name}", text=text)

    def bring_back(self, keep_old_files=False):
        self.volume.bring_back(keep_old_files)


@pytest.fixture
def loan(tmp_path, monkeypatch):
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path))
    return Loan(tmp_path)


def test_every_kind_of_change_comes_back_and_nothing_else_is_touched(loan):
    untouched = {"Long [1] é.text": "a", ".hidden": "b", "sub/lower.txt": "c", "sub/ÉA.TXT": "d", "nil": ""}
    loan.lend({**untouched, "edit": "old", "gone/deep/x": "x", "from": "moved", "swap/x": "x", "flip": "f"})
    before = {name: (loan.folder / name).stat() for name in untouched}
    (loan.folder / "edit").chmod(0o751)

    loan.write("edit", "new")
    loan.do("mdeltree", "::gone", "::swap")
    loan.do("mren", "::from", "::sub/To Here")
    loan.write("swap", "now a file")
    loan.do("mdel", "::flip")
    loan.do("mmd", "::flip", "::empty")
    loan.write("flip/x", "now in a folder")
    loan.bring_back()

    assert contents(loan.folder) == {
        **untouched, "edit": "new", "sub/To Here": "moved", "swap": "now a file", "flip/x": "now in a folder"}
    assert (loan.folder / "empty").is_dir() and not (loan.folder / "gone").exists()
    assert (loan.folder / "edit").stat().st_mode & 0o777 == 0o751
    for name, old in before.items():
        new = (loan.folder / name).stat()
        assert (new.st_ino, new.st_ctime_ns) == (old.st_ino, old.st_ctime_ns)


def test_what_fat_cannot_hold_survives_the_deletion_of_everything(loan):
    loan.lend({"d/A": "upper", "d/a": "lower", "d/what?": "odd"})
    loan.do("mdeltree", "::d")
    loan.bring_back()
    assert contents(loan.folder) == {"d/a": "lower", "d/what?": "odd"}


def last_changes_in_root(disk):
    """The name and the time of the last change of each short entry, as FAT32 holds them."""
    with open(disk, "rb") as image:
        image.seek(PARTITION_START)
        boot = image.read(512)
        sector, per_cluster, reserved, tables = struct.unpack_from("<HBHB", boot, 11)
        table_size, root = struct.unpack_from("<I4xI", boot, 36)
        image.seek(PARTITION_START + (reserved + tables * table_size + (root - 2) * per_cluster) * sector)
        entries = image.read(per_cluster * sector)
    for offset in range(0, len(entries), 32):
        name, attributes, time, date = struct.unpack_from("<11sB10xHH", entries, offset)
        if name[0] == 0:
            break
        if attributes != 0x0F and name[0] != 0xE5:
            yield name.decode().strip(), datetime(
                1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2)


def test_the_disk_holds_the_times_of_the_folder(loan):
    times = {"DEC": datetime(2026, 12, 28, 13, 45, 30), "JAN": datetime(2025, 1, 31, 23, 59, 58)}
    loan.lend({"DEC": "x", "JAN/x": "y"}, modified=times)
    assert dict(last_changes_in_root(loan.volume.disk.path)) == times


def test_nothing_is_written_through_a_link(loan, tmp_path):
    fill(tmp_path, {"outside/secret": "safe"})
    (loan.folder / "link").symlink_to(tmp_path / "outside")
    loan.lend({})
    loan.do("mmd", "::link")
    loan.write("link/secret", "overwritten")
    with pytest.raises(OSError):
        loan.bring_back()
    assert contents(tmp_path / "outside") == {"secret": "safe"}


def test_a_file_changed_in_the_folder_meanwhile_is_neither_removed_nor_replaced(loan):
    loan.lend({"deleted": "old", "edited": "old"})
    loan.do("mdel", "::deleted")
    loan.write("edited", "machine's")
    loan.write("new", "machine's")
    fill(loan.folder, {"deleted": "user's", "edited": "user's"})
    with pytest.raises(OSError):
        loan.bring_back()
    assert contents(loan.folder) == {"deleted": "user's", "edited": "user's", "new": "machine's"}


def test_a_damaged_disk_changes_nothing(loan):
    loan.lend({"big": "x" * 20000})
    with open(loan.volume.disk.path, "r+b") as image:
        image.seek(PARTITION_START + 32 * 512 + 3 * 4)  # the file's first entry in the allocation table
        image.write(bytes(8))
    with pytest.raises(Failure):
        loan.bring_back()
    assert contents(loan.folder) == {"big": "x" * 20000}


def test_the_old_contents_are_kept_after_a_run_that_was_cut_short(loan, tmp_path):
    loan.lend({"file": "whole"})
    loan.write("file", "ha")
    loan.bring_back(keep_old_files=True)
    assert contents(loan.folder) == {"file": "ha"}
    assert [contents(kept) for kept in tmp_path.glob("kestrane-old-*")] == [{"file": "whole"}]
