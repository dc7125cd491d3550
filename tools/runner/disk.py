"""A disk image with one FAT partition, filled and read through mtools."""

import os
import struct
import subprocess

from project import Failure

SECTOR = 512
CLUSTER = 4096
MIB = 1 << 20
PARTITION_START = MIB
FREE_SPACE = 512 * MIB  # the file is sparse, so this costs nothing
FAT32_FEWEST_CLUSTERS = 65525
FAT_ENTRY = 4  # in each of the two tables
RESERVED = 64 * 1024  # the sectors before the tables, with room to spare

FAT32_PARTITION = 0x0C
EFI_SYSTEM_PARTITION = 0xEF


class Disk:
    def __init__(self, path):
        self.path = path

    def create(self, source, signature, kind=FAT32_PARTITION, free_space=None):
        """Makes the disk a copy of the folder `source`, following its links to files. With `free_space`, the
        volume has about that many bytes free, up to a MiB more; FAT32 needs some 256 MiB whatever it holds."""
        used = sum(path.stat().st_size + CLUSTER for path in source.rglob("*"))
        if free_space is None:
            size = (FREE_SPACE + 2 * used) // MIB * MIB
        else:
            clusters = max(_round_up(used + free_space, CLUSTER) // CLUSTER, FAT32_FEWEST_CLUSTERS)
            size = _round_up(clusters * (CLUSTER + 2 * FAT_ENTRY) + RESERVED, MIB)
        sectors = size // SECTOR
        with open(self.path, "wb") as image:
            image.write(_master_boot_record(signature, kind, sectors))
            image.truncate(PARTITION_START + sectors * SECTOR)
        self._mtools("mformat", "-F", "-T", sectors, "-c", CLUSTER // SECTOR, "-h", 64, "-s", 32,
                     "-H", PARTITION_START // SECTOR, "::")
        if entries := sorted(source.iterdir(), key=lambda path: path.name.upper()):
            self._mtools("mcopy", "-s", "-m", "-Q", *entries, "::")

    def extract(self, destination):
        """Copies everything on the disk into the new folder `destination`."""
        paths = self._mtools("mdir", "-/", "-a", "-b", "-f", "::", empty_is_fine=True).splitlines()
        if any(".." in path.split("/") for path in paths):
            raise Failure("a name on the disk leads out of its folder")
        destination.mkdir()
        if paths:
            self._mtools("mcopy", "-s", "-n", "-Q", "::*", destination)
        if len(list(destination.rglob("*"))) != len(paths):
            raise Failure("not everything on the disk could be read")

    def _mtools(self, command, *arguments, empty_is_fine=False):
        outcome = subprocess.run(
            [command, "-i", f"{self.path}@@{PARTITION_START}", *map(str, arguments)],
            env={**os.environ, "LC_ALL": "C.UTF-8", "MTOOLSRC": os.devnull},
            stdin=subprocess.DEVNULL,
            capture_output=True,
            errors="replace",
            start_new_session=True,  # with no terminal, it cannot stop to ask questions
        )
        # Some damage is only mentioned, and leaves the status 0.
        complaint = outcome.stderr.strip().partition("\n")[0]
        if empty_is_fine and complaint.endswith("not found"):
            return ""
        if outcome.returncode != 0 or complaint:
            raise Failure(f"{command} failed: {complaint}")
        return outcome.stdout


def _round_up(value, unit):
    return (value + unit - 1) // unit * unit


def _master_boot_record(signature, kind, sectors):
    partition = struct.pack("<B3xB3xII", 0, kind, PARTITION_START // SECTOR, sectors)
    return struct.pack("<440xI2x64sH", signature, partition, 0xAA55)
