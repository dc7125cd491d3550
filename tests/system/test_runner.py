"""./run and the two platforms, seen through the Probe image."""

import os
import re
import signal
import subprocess
import termios
from pathlib import Path

import pytest

from harness import ROOT, RUN

SHOWN = """\
print: -5 1,099,511,627,776 6E0C1F52-8B7A-4D39-9A41-52D7C3B0E816 Not Found
pool: 4221abcdefghijklmnopqrstuvwxyz
file: from the folder
variable: 1
string: Good day
string: Journée
"""


def prepare(kestrane, order):
    (kestrane.volume / "sub").mkdir(exist_ok=True)
    (kestrane.volume / "sub/data.txt").write_text("from the folder")
    for name in "old.txt", "An old file with a long name":
        (kestrane.volume / name).write_text("old")
    (kestrane.volume / "order").write_text(order)


def probe(kestrane, order, *options):
    prepare(kestrane, order)
    return kestrane.script("", *options, image="Probe")


def probe_on_terminal(kestrane, order, prompt):
    prepare(kestrane, order)
    terminal = kestrane.terminal(image="Probe")
    terminal.wait_for(prompt)
    return terminal


def assert_files_changed(kestrane):
    assert sorted(path.name for path in kestrane.volume.iterdir()) == ["New Folder", "order"]
    made = {path.name: path.read_text() for path in (kestrane.volume / "New Folder").iterdir()}
    assert made == dict.fromkeys(["Made.txt", "lower.txt", "UPPER", "Long [name].text"], "made")


def test_an_image_prints_allocates_and_reads_files_variables_and_strings(kestrane):
    result = probe(kestrane, "show")
    assert (result.stdout, result.stderr, result.returncode) == (SHOWN, "", 0)


def test_a_search_by_device_path_finds_the_longest_and_a_path_goes_to_one_handle_with_all_its_protocols(kestrane):
    result = probe(kestrane, "paths")
    assert result.stdout == (
        "located: 1 \\order\nlocated: 1 \\order\nunlocated: Not Found Invalid Parameter\n"
        "taken: Already started 1 Not Found\nown: Success Already started 1 Success\n"
        "none: Invalid Parameter 1 Not Found\n"), result.stderr


def test_plain_events_are_signalled_once_and_notifications_and_timers_go_on_around_them(kestrane):
    result = probe(kestrane, "events")
    assert result.stdout == (
        "plain: 1 1 Invalid Parameter\nwait: 1\narrival: 0 1\nheld back: 1 1\ntimer: 1\n"), result.stderr


def test_every_notification_runs_at_its_own_level_and_what_waits_for_the_level_to_fall_waits(kestrane):
    result = probe(kestrane, "levels")
    assert result.stdout == (
        "timer: 8 1 1\nsignalled: 8 1 1\nwait: 8 1 1 1\nnotify: 16 1 1\nqueued: 0 0 16 1 0 1 1 1\n"
        "group: 8 1 8 1 1\nclosed: 0 1\nuntold: 16 0 1 16 8\nuntold: 16 0 1 16 8\nuntold: 16 0 1 16 8\nuntold after: 1\nlevels: 4 1 4 1\n"), result.stderr


def test_variables_last_only_with_a_state_folder(kestrane, tmp_path):
    state = ("--state", tmp_path / "new, state")
    for options, runs in (state, 1), (state, 2), ((), 1):
        assert f"variable: {runs}\n" in probe(kestrane, "show", *options).stdout


def test_the_folder_shows_the_changes(kestrane):
    result = probe(kestrane, "change")
    assert (result.stderr, result.returncode) == ("", 0)
    assert_files_changed(kestrane)


def test_volumes_keep_their_order_and_the_runners_own_comes_last(kestrane, tmp_path):
    names = "zyxwvutsrqpo"
    options = []
    for name, folder in zip(names, [kestrane.volume] + [tmp_path / name for name in names[1:]]):
        folder.mkdir(exist_ok=True)
        (folder / "name").write_text(name)
        options += ["--volume", folder]
    assert probe(kestrane, "volumes", *options[2:]).stdout == "".join(f"[{name}]" for name in names) + "[]"


def test_a_reset_ends_the_run(kestrane, tmp_path):
    assert probe(kestrane, "reset", "--tftp", tmp_path).returncode == 0


@pytest.mark.parametrize("order, message", [
    ("fail", r"run: .*status"),
    ("assert", r"ASSERT \[Probe\] tests/system/probe/probe.cpp\(\d+\): Root.Handle\(\) == nullptr"),
    ("crash", r"crashed|Sanitizer"),
    ("wait", r"run: .*key"),
    ("poll", r"run: .*key"),
])
def test_a_script_that_goes_wrong_ends_with_a_message(kestrane, order, message):
    result = probe(kestrane, order)
    assert result.returncode == 1
    assert re.search(message, result.stderr)


def test_ctrl_c_is_noticed_behind_typed_ahead_keys_and_none_is_lost(kestrane):
    terminal = probe_on_terminal(kestrane, "keys", "busy")
    terminal.type("ab{Ctrl-C}")
    terminal.wait_for("interrupted")
    terminal.type("{Ctrl-E}{Esc}{Up}\x1b[4~{F10}{Backspace}{Enter}é")
    terminal.wait_for("0/61 0/62 0/3 0/5 17/0 1/0 6/0 14/0 0/8 0/D 0/E9")
    terminal.type("q")
    assert terminal.wait_for_exit() == 0


@pytest.mark.parametrize("how", ["key", "signal"])
def test_leaving_restores_the_terminal_and_keeps_the_changes(kestrane, how):
    terminal = probe_on_terminal(kestrane, "change and wait", "changed")
    assert "Ctrl-]" in terminal.text
    assert not termios.tcgetattr(terminal.process.child_fd)[3] & termios.ICANON

    if how == "key":
        assert terminal.leave() == 0
    else:
        terminal.process.kill(signal.SIGTERM)
        assert terminal.wait_for_exit() != 0
    assert termios.tcgetattr(terminal.process.child_fd)[3] & termios.ICANON
    assert_files_changed(kestrane)


@pytest.mark.only("qemu")
@pytest.mark.parametrize("number", [signal.SIGTERM, signal.SIGKILL])
def test_the_changes_come_back_when_qemu_is_killed(kestrane, number):
    terminal = probe_on_terminal(kestrane, "change and wait", "changed")
    runner = terminal.process.pid
    os.kill(int(Path(f"/proc/{runner}/task/{runner}/children").read_text()), number)
    assert terminal.wait_for_exit() == 1
    assert_files_changed(kestrane)


@pytest.mark.parametrize("arguments", [
    "--bogus", "bios", "shell setup", "--vol .", "--volume", "--volume missing", "--volume file",
    "--script missing", "--script .", "--tftp missing", "--state file", "setup --script file",
])
def test_a_bad_command_line_gives_one_line_and_status_2(arguments, tmp_path):
    (tmp_path / "file").touch()
    result = subprocess.run([RUN, *arguments.split()], cwd=tmp_path, capture_output=True, text=True)
    assert (result.returncode, result.stdout) == (2, "")
    assert re.fullmatch(r"run: .+\n", result.stderr)


@pytest.mark.parametrize("arguments, complaint", [
    ("bogus", "unknown application 'bogus'"), ("--bogus", "unrecognized arguments: --bogus"),
])
def test_a_word_that_the_runner_does_not_know_is_answered_with_its_usage(arguments, complaint, tmp_path):
    result = subprocess.run([RUN, arguments], cwd=tmp_path, capture_output=True, text=True)
    assert result.returncode == 2
    assert re.fullmatch(rf"run: {re.escape(complaint)}; usage: \./run \[shell\|setup\] \[--host\] .*\n", result.stderr)


def test_the_host_program_tells_its_usage(tmp_path):
    program = ROOT / "build/host/bin/kestrane-host"
    usage = "kestrane-host [shell | setup | --image FILE] [--volume DIR]... [--script FILE] [--state DIR] [--tftp DIR]"
    asked = subprocess.run([program, "--help"], cwd=tmp_path, capture_output=True, text=True)
    assert (asked.returncode, asked.stdout, asked.stderr) == (0, f"usage: {usage}\n", "")
    wrong = subprocess.run([program, "--bogus"], cwd=tmp_path, capture_output=True, text=True)
    assert (wrong.returncode, wrong.stderr) == (2, f"run: unknown option: --bogus; usage: {usage}\n")
    twice = subprocess.run([program, "shell", "--image", "Shell.efi"], cwd=tmp_path, capture_output=True, text=True)
    assert (twice.returncode, twice.stderr) == (2, f"run: one application at most: --image; usage: {usage}\n")
    (tmp_path / "file").touch()
    for arguments, complaint in [("--state file", "not a folder: file"), ("--volume file", "no such folder: file"),
                                 ("--script missing", "no such file: missing"), ("--tftp", "--tftp needs a value")]:
        wrong = subprocess.run([program, *arguments.split()], cwd=tmp_path, capture_output=True, text=True)
        assert (wrong.returncode, wrong.stdout, wrong.stderr) == (2, "", f"run: {complaint}\n"), arguments


def test_a_shell_that_ends_with_a_failure_is_named_with_its_status_on_both_platforms(kestrane):
    result = kestrane.script("exit 5")
    assert (result.returncode, result.stderr) == (1, "run: Shell ended with status 0x5\n")
