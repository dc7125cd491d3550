"""A folder lent to the emulated machine as a disk, and the way back for what changed on that disk.

Only what the machine changed is touched. What FAT cannot hold is left out of the disk, and so left alone.
"""

import hashlib
import os
import re
import shutil
import tempfile
from pathlib import Path

from disk import Disk
from project import say

FOLDER = "folder"  # stands where a file has the digest of its contents
OTHER = "other"
LARGEST_FILE = (1 << 32) - 1
UNFIT_NAME = re.compile(r'[\x00-\x1f"*:<>?\\|\ud800-\udfff\U00010000-\U0010ffff]|[. ]$')


class Volume:
    def __init__(self, folder, workspace, signature, free_space=None):
        self.folder = folder
        self.disk = Disk(workspace / "disk.img")
        self._workspace = workspace
        self._lent = {}

        staging = workspace / "lent"
        staging.mkdir(parents=True)
        self._stage(Path(), staging)
        self.disk.create(staging, signature, free_space=free_space)
        # Backdated, so that the slightest write shows.
        os.utime(self.disk.path, (0, 0))

    def bring_back(self, keep_old_files):
        if self.disk.path.stat().st_mtime == 0:
            return
        copy = self._workspace / "returned"
        self.disk.extract(copy)
        returned = {path.relative_to(copy): _fingerprint(path) for path in sorted(copy.rglob("*"))}
        if keep_old_files:
            self._keep([name for name, old in self._lent.items() if old not in (FOLDER, returned.get(name))])

        # Nothing is removed before all that is new has been stored, unless it stands in the way.
        obstacles = []
        for name, fingerprint in returned.items():
            if fingerprint != self._lent.get(name):
                try:
                    self._store(name, copy / name)
                except OSError as obstacle:
                    obstacles.append(obstacle)
        if obstacles:
            raise obstacles[0]
        self._remove(name for name in self._lent if name not in returned)

    def _stage(self, parent, staging):
        taken = set()
        for path in sorted((self.folder / parent).iterdir()):
            name = parent / path.name
            if not _fits(path) or path.name.upper() in taken or path == self._workspace.parent:
                say(f"{path} is left out: a FAT volume cannot hold it")
                continue
            taken.add(path.name.upper())
            self._lent[name] = _fingerprint(path)
            if path.is_dir():
                (staging / name).mkdir()
                self._stage(name, staging)
                modified = path.stat().st_mtime
                os.utime(staging / name, (modified, modified))
            else:
                (staging / name).symlink_to(path)

    def _keep(self, names):
        """What replaces these files may be half written."""
        names = [name for name in names if _fingerprint(self.folder / name) == self._lent[name]]
        if names:
            safe = Path(tempfile.mkdtemp(prefix="kestrane-old-"))
            for name in names:
                replace_file(safe / name, self.folder / name)
            say(f"the old contents of what changed in {self.folder} are kept in {safe}")

    def _store(self, name, source):
        target = self._inside(name)
        if name in self._lent and source.is_dir() != target.is_dir():
            self._remove(old for old in self._lent if old.is_relative_to(name))
        present = _fingerprint(target)
        if present == _fingerprint(source):
            return
        if present not in (None, self._lent.get(name)):
            raise FileExistsError(f"{target} is not what the machine was given, so it was not replaced")
        if source.is_dir():
            target.mkdir(parents=True)
        else:
            replace_file(target, source)

    def _remove(self, names):
        for name in sorted(names, reverse=True):
            target = self._inside(name)
            if _fingerprint(target) != self._lent[name]:
                continue
            if target.is_file():
                target.unlink()
            elif not any(target.iterdir()):
                target.rmdir()

    def _inside(self, name):
        target = self.folder / name
        if target.parent.resolve() != target.parent:
            raise PermissionError(f"{target} lies behind a symbolic link")
        return target


def replace_file(target, source):
    """Gives `target` the contents of `source`, all at once or not at all."""
    target.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=target.parent, prefix=".run-") as scratch:
        fresh = Path(scratch, target.name)
        shutil.copyfile(source, fresh)
        if target.exists():
            shutil.copymode(target, fresh)
        with open(fresh, "rb") as file:
            os.fsync(file.fileno())
        fresh.replace(target)


def _fits(path):
    if path.is_symlink() or UNFIT_NAME.search(path.name):
        return False
    return path.is_dir() or (path.is_file() and path.stat().st_size <= LARGEST_FILE)


def _fingerprint(path):
    if not os.path.lexists(path):
        return None
    if path.is_symlink() or not (path.is_dir() or path.is_file()):
        return OTHER
    if path.is_dir():
        return FOLDER
    with open(path, "rb") as file:
        return hashlib.file_digest(file, "sha256").digest()
