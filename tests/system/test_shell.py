"""The shell's core on both platforms: scripts, an application, a nested shell, and the prompt."""

import shutil
import time

import pytest

QUIET = "@echo -off\nfs0:\n"

SCRIPTS = {
    "variables": ('echo a "b  c" >v x # note\necho %x% %unset%end ^%x%', "a b c end %x%\n"),
    "redirection and pipes": ("echo a >a f\necho b >>a f\ns dump < f\necho c | s dump", "610D0A620D0A\nFFFE63000D000A00\n"),
    "an application": (
        's.efi args "a b"\ns note\ns exit 8000000000000007\necho %lasterror% %noted%',
        "[FS0:\\s.efi][args][a b]\nnote.txt 8\n0x7 yes\n",
    ),
}


@pytest.fixture
def shell(kestrane):
    shutil.copy(kestrane.built_image("tests/ShellSample"), kestrane.volume / "s.efi")
    return kestrane


@pytest.mark.parametrize("name", SCRIPTS)
def test_a_script_prints_what_it_should(shell, name):
    script, expected = SCRIPTS[name]
    result = shell.script(QUIET + script)
    assert (result.stdout, result.stderr, result.returncode) == (expected, "", 0)


def test_an_application_runs_a_line_in_a_nested_shell(shell):
    result = shell.script(QUIET + 's execute "exit 5"\necho back in %cwd%')
    assert result.stdout.endswith("Success, 5\nback in FS0:\n")


def test_scripts_and_shells_that_start_themselves_are_refused_in_time(shell):
    (shell.volume / "self.nsh").write_text("self.nsh")
    (shell.volume / "chain.nsh").write_text('s execute "chain.nsh"')
    result = shell.script(QUIET + "self\nchain\necho alive")
    assert result.stdout.count("Error Status: Out of Resources") == 2
    assert result.stdout.endswith("alive\n")


def test_too_deep_a_nesting_has_one_message_whether_it_is_piped_or_not(shell):
    (shell.volume / "self.nsh").write_text("self.nsh")
    (shell.volume / "piped.nsh").write_text("echo a | piped.nsh")
    # The bound falls on a script or on a pipe as the depth that a run starts at is odd or even.
    result = shell.script(QUIET + "self\necho a | self\npiped\necho a | piped\necho alive")
    assert result.stdout == "Script Error Status: Out of Resources (line number 1)\n" * 4 + "alive\n"


def test_ctrl_c_ends_a_script_that_calls_itself_twice_at_once(kestrane):
    (kestrane.volume / "r2.nsh").write_text("@echo -off\nr2.nsh\nr2.nsh\n")
    terminal = kestrane.terminal()
    terminal.wait_for("to skip startup.nsh")
    terminal.type(" ")
    terminal.wait_for("Shell>")
    terminal.type("fs0:{Enter}r2.nsh{Enter}")
    terminal.wait_for("Script Error Status: Out of Resources (line number 2)")
    terminal.type("{Ctrl-C}")
    pressed = time.monotonic()
    terminal.wait_until(lambda: terminal.lines[terminal.screen.cursor.y] == "FS0:\\>", what="the prompt")
    assert time.monotonic() - pressed < 1
    terminal.type("echo %lasterror%{Enter}")
    terminal.wait_for("0x15")


def test_the_shell_comes_up_at_a_prompt(kestrane):
    terminal = kestrane.terminal()
    terminal.wait_for("UEFI Interactive Shell v2.1")
    terminal.wait_for("to skip startup.nsh")
    terminal.type(" ")
    terminal.wait_for("Shell>")
    terminal.type("fs0:{Enter}echo version %uefishellversion%{Enter}")
    terminal.wait_for("version 2.1")
    assert "FS0:\\>" in terminal.text
    terminal.type("exit{Enter}")
    terminal.wait_for_exit()
