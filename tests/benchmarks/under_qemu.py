"""The real images against what the firmware beneath them can do by itself.

Each row gives the elapsed times, and the guest instructions that each side ran for the same work, counted on a
second machine of each (prompts.counting_instructions). The firmware calls of our side are counted on a third.
"""

import random
import shutil
import sys
from pathlib import Path
from statistics import median

import fragments
import project
import qemu
from disk import MIB
from figures import compare
from prompts import CountingShell, QemuShell, UBootShell, counting_instructions

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "system"))
import debian  # noqa: E402

SERVER = "10.0.2.2"
ADDRESS = "10.0.2.15"
BLOCK_SIZES = (512, 1428)  # the protocol's default, and the most that the emulated server grants
TWO_DEEP = (100, 100)
THREE_DEEP = (4, 50, 50)  # the same 10,000 passes: our cost grows with the nesting, and U-Boot's does not
COUNTED_FETCHES = 3


class Loop:
    """Loops over numbers, nested, with an if in the innermost that sets a variable once for each of its loops:
    our script, and the same in U-Boot's shell."""

    def __init__(self, counts):
        self.counts = counts
        names = "abcdefgh"[:len(counts)]
        inner, innermost = names[-2:] if len(names) > 1 else (names[0], names[0])
        ours, theirs = ["@echo -off"], []
        for depth, (name, count) in enumerate(zip(names, counts)):
            items = " ".join(map(str, range(count)))
            ours.append(f"{'  ' * depth}for %{name} in {items}")
            theirs.append(f"for {name} in {items}; do")
        indent = "  " * len(counts)
        ours += [f"{indent}if %{inner} == %{innermost} then", f"{indent}  set -v last %{names[0]}", f"{indent}endif"]
        theirs.append(f"if test ${inner} = ${innermost}; then setenv last ${names[0]}; fi;")
        ours += [f"{'  ' * depth}endfor" for depth in reversed(range(len(counts)))] + ["echo last=%last%"]
        theirs += ["done;"] * len(counts) + ["echo last=$last"]
        self.script = "\n".join(ours) + "\n"
        self.u_boot = " ".join(theirs)
        self.expect = f"last={counts[0] - 1}"

    def lines(self):
        """That our script runs. A for line runs once for each item and once more to end; a false if goes on after
        its endif, and a true one, once in each innermost loop, runs its set and its endif too. @echo and echo
        run once."""
        *outer, innermost = self.counts
        lines = (innermost + 1) + 2 * innermost + 2
        for count in reversed(outer):
            lines = (count + 1) + count * (lines + 1)
        return 2 + lines

    def write(self, *volumes):
        for volume in volumes:
            (volume / "loop.nsh").write_text(self.script)


def loop(folder):
    yield _loop_row(folder / "two", Loop(TWO_DEEP), "10,000 passes of for and if / U-Boot's shell")
    yield _loop_row(folder / "three", Loop(THREE_DEEP), "10,000 passes, for nested 3 deep / U-Boot's")


def _loop_row(folder, script, title):
    folder.mkdir()
    ours, theirs, counted = _folders(folder, "ours", "theirs", "counted")
    script.write(ours, counted)
    with QemuShell(ours) as shell, UBootShell(theirs, loop=script.u_boot) as u_boot:
        figure = compare(title, lambda: shell.run("loop", script.expect),
                         lambda: u_boot.run("run loop", script.expect), bar=2, rounds=7)
    ours_counted, theirs_counted = _loop_instructions(folder, script)
    with CountingShell(counted) as shell:
        calls = shell.count("loop", script.expect)
    figure.count(ours_counted, theirs_counted, script.lines(), "line", calls)
    return figure


def _loop_instructions(folder, script):
    """Each side's second run, as the timed runs mostly are: the first makes the variables."""
    ours, theirs = _folders(folder, "ours-counted", "theirs-counted")
    script.write(ours)
    with QemuShell(ours, machine=counting_instructions()) as shell:
        shell.run("loop", script.expect)
        ours_count = shell.instructions("loop", script.expect)
    with UBootShell(theirs, machine=counting_instructions(), loop=script.u_boot) as u_boot:
        u_boot.run("run loop", script.expect)
        return ours_count, u_boot.instructions("run loop", script.expect)


def after_grub(folder):
    """The loop on a board to which GRUB has been started and returned from, against a board just started. U-Boot
    gives the later allocations memory that GRUB ran in, and the emulator treats stores there as its own."""
    fresh, used, fresh_counted, used_counted = _folders(folder, "fresh", "used", "fresh-counted", "used-counted")
    script = Loop(TWO_DEEP)
    try:
        debian.fetch()
    except debian.Unavailable as reason:
        raise project.Failure(f"Debian's GRUB could not be downloaded: {reason}") from None
    for volume in used, used_counted:
        shutil.copy(debian.GRUB, volume)
    script.write(fresh, used, fresh_counted, used_counted)

    with QemuShell(fresh) as fresh_shell, QemuShell(used) as used_shell:
        _run_grub(used_shell)
        figure = compare("10,000 passes after GRUB / on a fresh board", lambda: used_shell.run("loop", script.expect),
                         lambda: fresh_shell.run("loop", script.expect), bar=1.3, rounds=7)
    counts = []
    for volume, before in (used_counted, _run_grub), (fresh_counted, None):
        with QemuShell(volume, machine=counting_instructions()) as shell:
            if before:
                before(shell)
            shell.run("loop", script.expect)
            counts.append(shell.instructions("loop", script.expect))
    figure.count(*counts, script.lines(), "line")
    yield figure


def _run_grub(shell):
    shell.run("grubaa64", dialogue=[("grub> ", "exit\r")])


def tftp(folder):
    ours, theirs, counted, served = _folders(folder, "ours", "theirs", "counted", "served")
    ours_counted, theirs_counted = _folders(folder, "ours-counted", "theirs-counted")
    contents = _random_file(served / "source", 16 * MIB)
    fetch = f"tftpboot {qemu.LOAD_ADDRESS} source && fatwrite virtio 0:1 {qemu.LOAD_ADDRESS} copy $filesize"
    configure = f"ifconfig -s eth0 static {ADDRESS} 255.255.255.0 {SERVER}"
    download = "tftp -s {} " + SERVER + " source copy"
    settings = {"ipaddr": ADDRESS, "serverip": SERVER, "fetch": fetch}
    u_boot_fetch = ("run fetch", f"{len(contents)} bytes written")

    figures = []
    with QemuShell(ours, "--tftp", served) as shell, UBootShell(theirs, "--tftp", served, **settings) as u_boot:
        shell.run(configure)
        for size in BLOCK_SIZES:
            u_boot.run(f"setenv tftpblocksize {size}")
            figures.append(compare(
                f"tftp of 16 MiB, blocks of {size} / U-Boot's",
                lambda: _run_checked(shell, download.format(size)), lambda: u_boot.run(*u_boot_fetch), bar=2, rounds=5))
    _check_copies(contents, ours / "copy", theirs / "copy")

    # Each side's work leaves out its polls for frames that had not yet come, which follow the computer's load.
    # Our first fetch also finds the server's address, so each is the median of a few.
    counts = {}
    with QemuShell(ours_counted, "--tftp", served, machine=counting_instructions()) as shell:
        shell.run(configure)
        for size in BLOCK_SIZES:
            counts[size] = [_medians([_worked_checked(shell, download.format(size)) for _ in range(COUNTED_FETCHES)])]
    with UBootShell(theirs_counted, "--tftp", served, machine=counting_instructions(), **settings) as u_boot:
        for size in BLOCK_SIZES:
            u_boot.run(f"setenv tftpblocksize {size}")
            counts[size].append(_medians([u_boot.work(*u_boot_fetch) for _ in range(COUNTED_FETCHES)]))
    _check_copies(contents, ours_counted / "copy", theirs_counted / "copy")

    with CountingShell(counted, "--tftp", served) as shell:
        shell.run(configure)
        for size, figure in zip(BLOCK_SIZES, figures):
            # The last block is short, and empty when the size is a multiple of the block.
            blocks = len(contents) // size + 1
            (ours_work, ours_polls), (theirs_work, theirs_polls) = counts[size]
            figure.count(ours_work, theirs_work, blocks, "block", shell.count(download.format(size)),
                         polls=(ours_polls, theirs_polls))
            shell.run("echo [%lasterror%]", "[0x0]")
            yield figure
    _check_copies(contents, counted / "copy")


def copy(folder):
    volume, counted = _folders(folder, "volume", "counted")
    contents = _random_file(volume / "source", 4 * MIB)
    shutil.copy(volume / "source", counted)
    for place in volume, counted:
        shutil.copy(project.built(qemu.IMAGES / "tests/BareCopy.efi"), place)

    # Both write the same file, since U-Boot's time depends on where the free clusters lie.
    def afresh(shell, command, measure):
        shell.run("rm -q copy")
        result = measure(command)
        shell.run("echo [%lasterror%]", "[0x0]")
        return result

    with QemuShell(volume) as shell:
        figure = compare("cp of 4 MiB / its bare reads and writes", lambda: afresh(shell, "cp source copy", shell.run),
                         lambda: afresh(shell, "BareCopy", shell.run), bar=1.15, rounds=7)
        afresh(shell, "cp source copy", shell.run)
    _check_copies(contents, volume / "copy")
    with QemuShell(counted, machine=counting_instructions()) as shell:
        counts = [afresh(shell, command, shell.instructions) for command in ("cp source copy", "BareCopy")]
        afresh(shell, "cp source copy", shell.run)
    _check_copies(contents, counted / "copy")
    figure.count(*counts, 4 * MIB // 1024, "KiB")
    yield figure


def reassembly(folder):
    """The longest datagram in pieces of eight bytes, last piece first, against the same first piece first,
    both answered by ping's wait for a peer that replies once the board has echoed the datagram."""
    timed, counted = _folders(folder, "timed", "counted")
    with _FragmentedShell(timed) as (shell, peer):
        figure = compare(f"{fragments.PIECES:,} pieces in reverse order / in order", lambda: peer.ping(True),
                         lambda: peer.ping(False), bar=2, rounds=5)
    with _FragmentedShell(counted, machine=counting_instructions()) as (shell, peer):
        counts = [median(peer.ping(reverse, shell.instructions) for _ in range(COUNTED_FETCHES))
                  for reverse in (True, False)]
    figure.count(*counts, fragments.PIECES, "piece")
    yield figure


class _FragmentedShell:
    """A shell whose cable leads to a fragments.FragmentingPeer, with its address given."""

    def __init__(self, volume, machine=qemu.Machine):
        self._peer = fragments.FragmentingPeer(volume.with_name(f"{volume.name}.socket"))
        path = self._peer.path

        class OnPeer(machine):
            def command(self):
                command = super().command()
                command[command.index("-netdev") + 1] = (
                    f"stream,id=net,server=off,addr.type=unix,addr.path={path}")
                return command

        self._shell = QemuShell(volume, machine=OnPeer)

    def __enter__(self):
        try:
            shell = self._shell.__enter__()
            shell.run(fragments.CONFIGURE)
        except BaseException:
            self._peer.close()
            raise
        self._peer.shell = shell
        return shell, self._peer

    def __exit__(self, *exception):
        try:
            self._shell.__exit__(*exception)
        finally:
            self._peer.close()


def _worked_checked(shell, command):
    work = shell.work(command)
    shell.run("echo [%lasterror%]", "[0x0]")
    return work


def _medians(works):
    """Of the work and of the polls, each apart."""
    return tuple(median(column) for column in zip(*works))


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
