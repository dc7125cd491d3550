"""Debian's GRUB and Linux kernel, started by the Shell and by the setup menus."""

import re
import shutil

import pytest

import debian

pytestmark = pytest.mark.only("qemu")

# With no root to mount, the kernel panics and resets the machine, which ends the run.
KERNEL_ARGUMENTS = "console=ttyAMA0 panic=-1"
PREFERENCE = "DtAcpiPref -guid 2B7A240D-D5AD-4FD6-BE1C-DFA4415F5526"


@pytest.fixture(scope="session")
def programs():
    try:
        debian.fetch()
    except debian.Unavailable as reason:
        pytest.fail(f"Debian's GRUB and kernel could not be downloaded: {reason}", pytrace=False)
    return debian.GRUB, debian.KERNEL


@pytest.fixture(autouse=True)
def programs_on_the_volume(kestrane, programs):
    for program in programs:
        shutil.copy(program, kestrane.volume)


def kernel_command_line(output):
    line = re.search(r"Kernel command line: ([^\r\n]*)", output)
    assert line, output
    return line[1].strip()


def test_the_shell_starts_grub_and_gets_back_to_its_prompt(kestrane):
    terminal = kestrane.terminal()
    terminal.go(("", "Press ESC in"), ("{Esc}", "Shell> "), ("fs0:\\grubaa64{Enter}", "grub> "),
                ("ls (hd0,msdos1)/{Enter}", "vmlinuz.efi"))
    terminal.type("exit{Enter}")
    terminal.wait_until(lambda: terminal.lines[terminal.screen.cursor.y] == "Shell>", what="the prompt")
    terminal.go(("ls fs0:\\{Enter}", "2 File(s)"))
    terminal.type("exit{Enter}")
    assert terminal.wait_for_exit() == 0


def test_the_kernel_prints_the_command_line_that_the_shell_gave_it(kestrane):
    run = kestrane.script(f"set -v who shell\nfs0:\\vmlinuz.efi {KERNEL_ARGUMENTS} started.by=%who%")

    assert run.returncode == 0, run.stdout + run.stderr
    assert kernel_command_line(run.stdout) == f"fs0:\\vmlinuz.efi {KERNEL_ARGUMENTS} started.by=shell"


def test_the_boot_manager_menu_boots_the_kernel_from_an_option_added_with_bcfg(kestrane, tmp_path):
    state = ("--state", tmp_path / "state")
    arguments = f"{KERNEL_ARGUMENTS} started.by=menu"
    (kestrane.volume / "arguments").write_bytes(f"{arguments}\0".encode("utf-16-le"))
    added = kestrane.script(
        'bcfg boot add 0 fs0:\\vmlinuz.efi "Debian kernel"\nbcfg boot -opt 0 fs0:\\arguments', *state)
    assert added.returncode == 0, added.stdout + added.stderr

    terminal = kestrane.terminal("setup", *state)
    terminal.go(("", "Select Language"), ("{Down}{Down}{Enter}", "Debian kernel"))
    terminal.type("{Enter}")

    assert terminal.wait_for_exit() == 0
    assert kernel_command_line(terminal.transcript) == arguments
    assert "Using DTB from configuration table" in terminal.transcript
    assert "Machine model: linux,dummy-virt" in terminal.transcript


def test_the_kernel_finds_no_device_tree_when_hw_desc_select_installs_none(kestrane, tmp_path):
    state = ("--state", tmp_path / "state")
    chosen = kestrane.script(f"setvar {PREFERENCE} -nv -bs =01000000", *state)
    assert chosen.returncode == 0, chosen.stdout + chosen.stderr

    # This machine has no ACPI tables either, so the kernel's loader is the last to be heard.
    kestrane.terminal(*state).go(
        ("", "Press ESC in"), ("{Esc}", "Shell> "), ("fs0:\\vmlinuz.efi{Enter}", "Generating empty DTB"))
