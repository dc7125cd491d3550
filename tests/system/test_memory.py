"""Under QEMU, commands and programs give back what they take of the firmware's memory: hundreds of runs of each
end where they began."""

import re
import shutil

import pytest

PAGE = 4096
# The firmware may keep a few pages more for its own records after a long run than before it.
SLACK = 8
COMMANDS = {
    "type": "type a.txt", "ls": "ls a.txt", "echo to a file": "echo x > c.txt", "attrib": "attrib +r a.txt",
    "cd": "cd sub\ncd ..", "mkdir and rm": "mkdir d\nrm -q d", "vol": "vol", "dblk": "dblk blk0 0 1",
    "drivers": "drivers", "openinfo": "openinfo 1", "dh -p": "dh -p SimpleFileSystem",
}
CONTINUE = "{Down}" * 4 + "{Enter}"
# The record's fifth column is the boot-services data in bytes: the firmware's pool and pages in use.
HELD = "memmap -sfo | parse MemoryMapSummary 5 >v held\necho held %held%\n"


def held_bytes(said):
    """What each HELD found, from a script's output or from a terminal's transcript."""
    return [int(number) for number in re.findall(r"held (\d+)$", said.replace("\r", ""), re.MULTILINE)]


def runs(lines, count):
    return f"for %a run (1 {count})\n{lines}\nendfor\n"


@pytest.mark.only("qemu")
def test_each_command_run_200_times_gives_back_what_it_took(kestrane):
    (kestrane.volume / "a.txt").write_text("hello\n")
    (kestrane.volume / "sub").mkdir()
    # A first run may keep what all later ones share, such as the numbers given to handles.
    script = "@echo -off\nfs0:\n" + "".join(
        runs(lines, 2) + HELD + runs(lines, 200) + HELD for lines in COMMANDS.values())
    result = kestrane.script(script, timeout=600)
    assert result.returncode == 0, result.stdout[-2000:]
    held = held_bytes(result.stdout)
    grown = {name: (after - before) // PAGE for name, before, after in zip(COMMANDS, held[::2], held[1::2])}
    assert len(grown) == len(COMMANDS), result.stdout[-2000:]
    assert {name: pages for name, pages in grown.items() if pages > SLACK} == {}, "pages kept by 200 runs"


@pytest.mark.only("qemu")
def test_the_setup_menus_started_from_the_shell_20_times_give_back_what_they_took(kestrane):
    shutil.copy(kestrane.built_image("SetupApp"), kestrane.volume)
    (kestrane.volume / "startup.nsh").write_text(
        "@echo -off\nfs0:\n" + HELD + runs("SetupApp.efi", 20) + HELD + "reset -s\n")
    terminal = kestrane.terminal()
    for _ in range(20):
        terminal.wait_for("Select Language")
        terminal.type(CONTINUE)
        terminal.wait_until(lambda: "Select Language" not in terminal.text, what="the shell again")
    assert terminal.wait_for_exit() == 0
    before, after = held_bytes(terminal.transcript)
    assert (after - before) // PAGE <= SLACK, f"{after - before} bytes more after 20 starts"
