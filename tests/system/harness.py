"""./run as the system tests see it."""

import os
import random
import subprocess
from pathlib import Path

from terminal import Terminal

ROOT = Path(__file__).resolve().parents[2]
RUN = ROOT / "run"
PLATFORMS = ("host", "qemu")
TIMEOUT = 120


class Kestrane:
    """Every way of starting takes further options of ./run, and `image`: a test image to start instead."""

    def __init__(self, platform, folder):
        self.platform = platform
        self.volume = folder / "fs0"
        self.volume.mkdir()
        self._folder = folder
        self._terminals = []

    def built_image(self, name):
        """The file of an image for this platform: "Shell", or "tests/Probe"."""
        folder = "host/images" if self.platform == "host" else "images/qemu"
        return ROOT / "build" / folder / f"{name}.efi"

    def script(self, text, *options, image=None, timeout=TIMEOUT, within=(), environment=None):
        """Runs a script to its end. The result has `stdout`, `stderr` and `returncode`. `within` is a command
        that runs ./run with its arguments; `environment` adds to the runner's."""
        script = self._folder / "test.nsh"
        script.write_text(text)
        return subprocess.run(
            [*map(str, within), *self._command("--script", script, *options)],
            env={**self._environment(image), **(environment or {})},
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout,
        )

    def terminal(self, *options, image=None, columns=80, rows=25, environment=None):
        """Starts an interactive run. `environment` adds to the runner's."""
        environment = {**self._environment(image), **(environment or {})}
        self._terminals.append(Terminal(self._command(*options), environment, columns, rows))
        return self._terminals[-1]

    def close(self):
        for terminal in self._terminals:
            terminal.close()

    def _command(self, *options):
        host = ["--host"] if self.platform == "host" else []
        return [str(word) for word in (RUN, "--no-build", *host, "--volume", self.volume, *options)]

    def _environment(self, image):
        environment = {**os.environ, "TERM": "xterm", "TMPDIR": str(self._folder)}
        if image:
            environment["KESTRANE_APPLICATION"] = str(self.built_image(f"tests/{image}"))
        return environment


def spare_disk(path, blocks):
    """Fills a disk of random blocks of 512 bytes, and gives what QEMU's runner needs to attach it. Beside the one
    volume, the shell names it blk4."""
    path.write_bytes(random.Random(2).randbytes(blocks * 512))
    drive = f"-drive if=none,id=spare,format=raw,file={path}"
    return {"KESTRANE_QEMU_OPTIONS": f"{drive} -device virtio-blk-device,drive=spare,bus=virtio-mmio-bus.29"}
