"""Counts the emulator's blocks of guest code that a tftp fetch runs, and their instructions, for each image and
each of its routines.

Run as `/usr/bin/python3 tests/benchmarks/blocks.py [KIB] [BLOCK_SIZE] [ROUTINES]`, after ./bench has built. The
count does not depend on the computer's load, except for the polls made while a block is awaited, so it compares
two builds where the clock cannot. QEMU logs every block that it runs (`-d exec,nochain`) while the Shell fetches
a file a second time, once the first has resolved the server's address. Each block's address is looked up in the
link map of the image that it lies in; every address outside them is U-Boot's. The blocks of a routine that moves
or compares memory are also given to the routine that called it. QEMU also logs each block as it translates it
(`-d in_asm`, from the start), which gives each block's instructions: the images' instructions tell a change of
a loop's body, where the count of blocks does not.
"""

import bisect
import collections
import random
import re
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools/runner"))

import project  # noqa: E402
import qemu  # noqa: E402
from prompts import QemuShell  # noqa: E402

SERVER = "10.0.2.2"
# The routines that move or compare memory, by their names in the link maps.
MEMORY = re.compile(r"mem(set|move|cpy|cmp)$|_Z\d+(CopyMem|SetMem|ZeroMem|CopyBytes|SameBytes)|_ZN11memory_move")
TRACE = re.compile(rb"Trace \d+: 0x[0-9a-f]+ \[[0-9a-f]+/([0-9a-f]+)/")
TRANSLATED = re.compile(rb"0x([0-9a-f]+):")


class Image:
    """A loaded image: where it lies, and where each of its routines starts."""

    def __init__(self, name, base, size, routines):
        self.name, self.base, self.end = name, base, base + size
        self._starts = [start for start, _ in routines]
        self._names = [routine for _, routine in routines]

    def routine(self, address):
        index = bisect.bisect_right(self._starts, address - self.base) - 1
        return self._names[index] if index >= 0 else "?"


def _extent(efi):
    """The size that the loader gives the image, and the address of its code, from its section table."""
    listing = subprocess.run(["llvm-readobj-19", "--sections", efi], capture_output=True, text=True).stdout
    sections = re.findall(r"Name: (\S+).*?VirtualSize: (0x\w+)\s+VirtualAddress: (0x\w+)", listing, re.S)
    code = next(int(address, 16) for name, _, address in sections if name == ".text")
    return max(int(size, 16) + int(address, 16) for _, size, address in sections), code


def _routines(link_map, code):
    """Each routine's section in the map starts it, since every routine has a section of its own."""
    routines = []
    for line in link_map.read_text().splitlines():
        if match := re.match(r" 0001:([0-9a-f]+) [0-9a-f]+H \.text\$?(\S*)", line):
            routines.append((code + int(match[1], 16), match[2] or ".text"))
    return sorted(routines)


def _built_images():
    """By the size that the loader reports, which tells the images apart."""
    images = {}
    for efi in sorted(qemu.IMAGES.glob("*.efi")):
        if link_map := next((project.BUILD / qemu.PRESET).rglob(f"{efi.stem}.qemu.map"), None):
            size, code = _extent(efi)
            images[size] = (efi.stem, _routines(link_map, code))
    return images


def _loaded_images(listing):
    images = []
    built = _built_images()
    for base, size in re.findall(r"ImageBase\.+: (\w+)\s+ImageSize\.+: (\w+)", listing):
        if (size := int(size, 16)) in built:
            images.append(Image(built[size][0], int(base, 16), size, built[size][1]))
    return sorted(images, key=lambda image: image.base)


def _trace(folder, size, block_size):
    """Fetches the file twice, logging the second fetch. Gives the logs and the loaded images."""
    monitor, log, translations = folder / "monitor", folder / "exec.log", folder / "in_asm.log"
    volume, served = folder / "volume", folder / "served"
    volume.mkdir()
    served.mkdir()
    (served / "source").write_bytes(random.Random(size).randbytes(size))

    class Machine(qemu.Machine):
        def command(self):
            return super().command() + ["-monitor", f"unix:{monitor},server,nowait", "-d", "in_asm",
                                        "-D", str(translations)]

    def tell_monitor(command):
        with socket.socket(socket.AF_UNIX) as connection:
            connection.connect(str(monitor))
            connection.sendall(command.encode() + b"\n")
            time.sleep(0.5)  # it answers nothing that says it is done

    fetch = f"tftp -s {block_size} {SERVER} source copy"
    with QemuShell(volume, "--tftp", served, machine=Machine) as shell:
        shell.run(f"ifconfig -s eth0 static 10.0.2.15 255.255.255.0 {SERVER}")
        shell.run(fetch)
        listing = shell.output("dh -p LoadedImage -v")
        tell_monitor(f"logfile {log}")
        tell_monitor("log exec,nochain,in_asm")
        shell.run(fetch)
        tell_monitor("log none")
    return [translations, log], _loaded_images(listing)


def _sizes(logs):
    """The instructions of each block by its address, from the translations: each run of lines that start with
    an address is one block, named by the first. A block translated again has its last size."""
    sizes = {}
    for path in logs:
        start, count = None, 0
        with open(path, "rb") as lines:
            for line in lines:
                if match := TRANSLATED.match(line):
                    start = int(match[1], 16) if start is None else start
                    count += 1
                elif start is not None:
                    sizes[start] = count
                    start, count = None, 0
        if start is not None:
            sizes[start] = count
    return sizes


def _count(logs, images):
    """Blocks and instructions, for each image, routine and copying routine's caller."""
    sizes = _sizes(logs)
    per_image, per_routine, by_caller = (collections.defaultdict(lambda: [0, 0]) for _ in range(3))
    bases = [image.base for image in images]
    caller = "U-Boot"
    with open(logs[-1], "rb") as lines:
        for line in lines:
            if not (match := TRACE.match(line)):
                continue
            address = int(match[1], 16)
            size = sizes.get(address, 0)
            index = bisect.bisect_right(bases, address) - 1
            if index < 0 or address >= images[index].end:
                _add(per_image["U-Boot"], size)
                caller = "U-Boot"
                continue
            image = images[index]
            routine = image.routine(address)
            _add(per_image[image.name], size)
            _add(per_routine[image.name, routine], size)
            if MEMORY.match(routine):
                _add(by_caller[image.name, routine, caller], size)
            else:
                caller = routine
    return per_image, per_routine, by_caller


def _add(tally, size):
    tally[0] += 1
    tally[1] += size


def _most(tallies, shown=None):
    """By instructions, most first."""
    return sorted(tallies.items(), key=lambda item: -item[1][1])[:shown]


def _demangled(names):
    return dict(zip(names, subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                                          text=True).stdout.splitlines()))


def main():
    size = int(sys.argv[1]) * 1024 if len(sys.argv) > 1 else 1 << 20
    block_size = int(sys.argv[2]) if len(sys.argv) > 2 else 512
    shown = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    with tempfile.TemporaryDirectory(prefix="kestrane-") as folder:
        logs, images = _trace(Path(folder), size, block_size)
        per_image, per_routine, by_caller = _count(logs, images)

    blocks = size // block_size + 1  # the last is short, or empty
    names = _demangled({routine for _, routine in per_routine} | {caller for *_, caller in by_caller})
    whole = [sum(tally[kind] for tally in per_image.values()) / blocks for kind in (0, 1)]
    print(f"{whole[0]:.0f} emulator blocks and {whole[1]:.0f} instructions for each block of {block_size} bytes")
    for image, (count, instructions) in _most(per_image):
        print(f"  {count / blocks:8.1f} {instructions / blocks:9.1f}  {image}")
    print("routines:")
    for (image, routine), (count, instructions) in _most(per_routine, shown):
        print(f"  {count / blocks:8.1f} {instructions / blocks:9.1f}  {image:12} {names[routine]}")
    print("moving and comparing memory, by caller:")
    for (image, routine, caller), (count, instructions) in _most(by_caller, shown):
        print(f"  {count / blocks:8.1f} {instructions / blocks:9.1f}  {image:12} {routine} from {names[caller]}")

main()
