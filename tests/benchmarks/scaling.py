"""Whether cost grows in step with the work: ten times as much, on the host, in processor time.

Each workload fills an empty volume for a given amount, and returns the routine that does the work once at a
prompt. The amounts are large enough to hide what a command costs whatever its work.
"""

from functools import partial
from itertools import count as counting

import project
from figures import compare
from prompts import HostShell

FACTOR = 10
BAR = 13
ROUNDS = 7

KIB = 1024
LINE_LENGTH = 64
VENDOR = "6F1D7A52-93C4-4B0E-8D27-5E4A1C9B30F6"
F2, F3 = "\x1bOQ", "\x1bOR"


def script_lines(volume, count):
    block = ("set -v n {0}", "if %n% == {0} then", "  goto Next{0}", "endif", ":Next{0}")
    lines = [line.format(index) for index in range(count // len(block)) for line in block]
    (volume / "long.nsh").write_text("\n".join(["@echo -off", *lines, "echo n=%n%"]))
    return lambda shell: shell.run("long", f"n={count // len(block) - 1}")


def variables_set(volume, count):
    """Each run makes variables of new names, so that it defines them and does not only change them."""
    (volume / "define.nsh").write_text("\n".join(["@echo -off", *(f"set -v r%1v{index} {index}" for index in
                                                                  range(count)), "echo defined"]))
    runs = counting()
    return lambda shell: shell.run(f"define {next(runs)}", "defined")


def variables_unset(volume, count):
    """Each run defines variables and then deletes them one by one, oldest first, and so leaves none behind."""
    lines = [*(f"set -v u{index} {index}" for index in range(count)), *(f"set -d u{index}" for index in range(count))]
    (volume / "churn.nsh").write_text("\n".join(["@echo -off", *lines, "echo deleted"]))
    return lambda shell: shell.run("churn", "deleted")


def files_listed(volume, count):
    (volume / "many").mkdir()
    for index in range(count):
        (volume / f"many/file{index}.txt").touch()
    return lambda shell: shell.run("ls many", f"{count:,} File(s)")


def kib_piped(volume, count):
    rows = count * KIB // LINE_LENGTH
    last = _write_text(volume / "text", rows)
    return lambda shell: shell.run(f"type text | parse Row 2 -i {rows}", last)


def kib_typed(volume, count):
    last = _write_text(volume / "text", count * KIB // LINE_LENGTH)
    return lambda shell: shell.run("type text", last)


def variables_dumped(volume, count):
    (volume / "prepare.nsh").write_text(
        f"for %i run (1 {count})\n  setvar Item%i -guid {VENDOR} -bs =0123456789ABCDEF\nendfor\n")
    return lambda shell: shell.run(f"dmpstore -guid {VENDOR}", f"Item{count}'")


def lines_edited(volume, count):
    _write_text(volume / "text", count)

    def add_a_character(shell):
        size = (volume / "text").stat().st_size
        seconds = shell.run("edit text", dialogue=[
            ("Lines Read", f"x{F2}"), ("File to Save", "\r"), ("Lines Wrote", F3)])
        if (volume / "text").stat().st_size != size + 1:
            raise project.Failure("edit did not save the file")
        return seconds

    return add_a_character


def _write_text(path, line_count):
    """Writes a table that `parse` can read, and returns its last field."""
    row = 'Row,"{}"\r\n'
    fields = [f"number {index} ".ljust(LINE_LENGTH - len(row.format("")), ".") for index in range(line_count)]
    path.write_text('ShellCommand,"bench"\r\n' + "".join(map(row.format, fields)))
    return fields[-1]


def _measure(what, workload, amount, folder):
    large, small = folder / "large", folder / "small"
    large.mkdir()
    small.mkdir()
    large_work, small_work = workload(large, FACTOR * amount), workload(small, amount)
    with HostShell(large) as large_shell, HostShell(small) as small_shell:
        if (small / "prepare.nsh").exists():
            large_shell.run("prepare > NUL")
            small_shell.run("prepare > NUL")
        yield compare(f"{FACTOR * amount:,} {what} / {amount:,}", partial(large_work, large_shell),
                      partial(small_work, small_shell), BAR, ROUNDS)


def variables_named(folder, passes=20_000, others=300):
    """A line with a variable costs the same however many other variables there are, here of names as long."""
    for name in "many", "few":
        (folder / name).mkdir()
        (folder / name / "loop.nsh").write_text(
            f"@echo -off\nset -v keys y\nfor %i run (1 {passes})\n  if %keys% == x then\n    echo never\n"
            "  endif\nendfor\necho passed\n")
    (folder / "many" / "prepare.nsh").write_text(f"for %i run (100 {99 + others})\n  set -v k%i 1\nendfor\n")
    with HostShell(folder / "many") as many, HostShell(folder / "few") as few:
        many.run("prepare > NUL")
        yield compare(f"{passes:,} passes of a variable, {others} more / not", lambda: many.run("loop", "passed"),
                      lambda: few.run("loop", "passed"), 1.3, 3 * ROUNDS)


BENCHMARKS = {
    "script": partial(_measure, "script lines", script_lines, 10_000),
    "set": partial(_measure, "variables set", variables_set, 5000),
    "unset": partial(_measure, "variables set and deleted", variables_unset, 5000),
    "names": variables_named,
    "ls": partial(_measure, "files listed", files_listed, 1000),
    "pipe": partial(_measure, "KiB piped", kib_piped, 200),
    "type": partial(_measure, "KiB typed", kib_typed, 200),
    "dmpstore": partial(_measure, "variables dumped", variables_dumped, 1000),
    "edit": partial(_measure, "lines loaded and saved by edit", lines_edited, 5000),
}
