"""Debian's AArch64 GRUB and Linux kernel: downloaded and unpacked at first use, and never installed.

They are kept in build/debian. Remove that folder to get the current versions.
"""

import fcntl
import os
import re
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

CACHE = ROOT / "build/debian"
GRUB = CACHE / "grubaa64.efi"
KERNEL = CACHE / "vmlinuz.efi"

GRUB_PACKAGE = "grub-efi-arm64-bin"
# The kernel's own package has its version in its name; this empty one always depends on the current one.
KERNEL_METAPACKAGE = "linux-image-cloud-arm64"
TIMEOUT = 600


class Unavailable(Exception):
    """The programs are not in the cache, and cannot be downloaded."""


def fetch():
    """Makes sure that GRUB and KERNEL are there. Any number of processes may call it at once."""
    CACHE.mkdir(parents=True, exist_ok=True)
    with open(CACHE / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if GRUB.exists() and KERNEL.exists():
            return
        with tempfile.TemporaryDirectory(dir=CACHE) as scratch:
            archive = _Archive(Path(scratch))
            archive.extract(GRUB_PACKAGE, "usr/lib/grub/arm64-efi/monolithic/grubaa64.efi", GRUB)
            archive.extract(archive.dependency_of(KERNEL_METAPACKAGE), "boot/vmlinuz-*", KERNEL)


class _Archive:
    """This machine's package sources as an AArch64 machine sees them, with all of APT's state in one folder."""

    def __init__(self, folder):
        self._folder = folder
        (folder / "lists/partial").mkdir(parents=True)
        (folder / "status").touch()
        self._options = [f"-o{setting}" for setting in (
            "APT::Architecture=arm64", "APT::Architectures=arm64", "Acquire::Languages=none", "Acquire::Retries=2",
            f"Dir::State::lists={folder}/lists", f"Dir::State::status={folder}/status", f"Dir::Cache={folder}",
        )]
        # A source that fails may not be Debian's, so this only serves to explain a later failure.
        self._update_complaints = self._start("apt-get", *self._options, "update").stderr

    def dependency_of(self, package):
        return re.search(r"Depends: (\S+)", self._run("apt-cache", *self._options, "depends", package))[1]

    def extract(self, package, pattern, destination):
        """The destination appears whole or not at all."""
        self._run("apt-get", *self._options, "download", package)
        self._run("dpkg-deb", "--extract", next(self._folder.glob(f"{package}_*.deb")), package)
        found = list((self._folder / package).glob(pattern))
        if len(found) != 1:
            raise Unavailable(f"{package} has {len(found)} files named {pattern}, instead of one")
        found[0].replace(destination)

    def _run(self, *command):
        outcome = self._start(*command)
        if outcome.returncode != 0:
            raise Unavailable(f"{command[0]} failed on {command[-1]}:\n{self._update_complaints}{outcome.stderr}")
        return outcome.stdout

    def _start(self, *command):
        try:
            return subprocess.run(command, cwd=self._folder, env={**os.environ, "LC_ALL": "C"}, timeout=TIMEOUT,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True)
        except subprocess.TimeoutExpired:
            raise Unavailable(f"{command[0]} did not finish in {TIMEOUT} seconds") from None
