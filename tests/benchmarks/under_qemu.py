"""The real images against what the firmware beneath them can do by itself, in elapsed time."""

import random
import shutil

import project
import qemu
from disk import MIB
from figures import compare
from prompts import CountingShell, QemuShell, UBootShell

SERVER = "10.0.2.2"
ADDRESS = "10.0.2.15"
BLOCK_SIZES = (512, 1428)  # the protocol's default, and the most that the emulated server grants


def loop(folder):
    ours, theirs, counted = _folders(folder, "ours", "theirs", "counted")
    count = 100
    items = " ".join(map(str, range(count)))
    (ours / "loop.nsh").write_text(
        f"@echo -off\nfor %a in {items}\n  for %b in {items}\n    if %a == %b then\n      set -v last %a\n"
        "    endif\n  endfor\nendfor\necho last=%last%\n")
    shutil.copy(ours / "loop.nsh", counted)
    same_loop = (f"for a in {items}; do for b in {items}; do if test $a = $b; then setenv last $a; "
                 "fi; done; done; echo last=$last")
    # A for line runs once for each item and once more to end; a false if goes on after its endif. Both of the
    # outer lines, @echo and echo, run once.
    inner_lines = (count + 1) + count * 2 + 2
    lines = 2 + (count + 1) + count * (inner_lines + 1)

    with QemuShell(ours) as shell, UBootShell(theirs, loop=same_loop) as u_boot:
        figure = compare("10,000 passes of for and if / U-Boot's shell", lambda: shell.run("loop", "last=99"),
                         lambda: u_boot.run("run loop", "last=99"), bar=2, rounds=7)
    with CountingShell(counted) as shell:
        figure.calls = f"{shell.count('loop', 'last=99') / lines:.1f} a line"
    yield figure


def tftp(folder):
    ours, theirs, counted, served = _folders(folder, "ours", "theirs", "counted", "served")
    contents = _random_file(served / "source", 16 * MIB)
    fetch = f"tftpboot {qemu.LOAD_ADDRESS} source && fatwrite virtio 0:1 {qemu.LOAD_ADDRESS} copy $filesize"
    configure = f"ifconfig -s eth0 static {ADDRESS} 255.255.255.0 {SERVER}"
    download = "tftp -s {} " + SERVER + " source copy"

    figures = []
    with (QemuShell(ours, "--tftp", served) as shell,
          UBootShell(theirs, "--tftp", served, ipaddr=ADDRESS, serverip=SERVER, fetch=fetch) as u_boot):
        shell.run(configure)
        for size in BLOCK_SIZES:
            u_boot.run(f"setenv tftpblocksize {size}")
            figures.append(compare(
                f"tftp of 16 MiB, blocks of {size} / U-Boot's",
                lambda: _run_checked(shell, download.format(size)),
                lambda: u_boot.run("run fetch", f"{len(contents)} bytes written"), bar=2, rounds=5))
    _check_copies(contents, ours / "copy", theirs / "copy")

    with CountingShell(counted, "--tftp", served) as shell:
        shell.run(configure)
        for size, figure in zip(BLOCK_SIZES, figures):
            # The last block is short, and empty when the size is a multiple of the block.
            blocks = len(contents) // size + 1
            figure.calls = f"{shell.count(download.format(size)) / blocks:.1f} a block"
            shell.run("echo [%lasterror%]", "[0x0]")
            yield figure
    _check_copies(contents, counted / "copy")


def copy(folder):
    (volume,) = _folders(folder, "volume")
    contents = _random_file(volume / "source", 4 * MIB)
    shutil.copy(project.built(qemu.IMAGES / "tests/BareCopy.efi"), volume)

    # Both write the same file, since U-Boot's time depends on where the free clusters lie.
    def afresh(command):
        shell.run("rm -q copy")
        return _run_checked(shell, command)

    with QemuShell(volume) as shell:
        yield compare("cp of 4 MiB / its bare reads and writes", lambda: afresh("cp source copy"),
                      lambda: afresh("BareCopy"), bar=1.15, rounds=7)
        afresh("cp source copy")
    _check_copies(contents, volume / "copy")


def _run_checked(shell, command):
    seconds = shell.run(command)
    shell.run("echo [%lasterror%]", "[0x0]")
    return seconds


def _folders(parent, *names):
    for name in names:
        (parent / name).mkdir()
    return [parent / name for name in names]


def _random_file(path, size):
    contents = random.Random(size).randbytes(size)
    path.write_bytes(contents)
    return contents


def _check_copies(contents, *copies):
    for path in copies:
        if path.read_bytes() != contents:
            raise project.Failure(f"{path} differs from its source")
