"""The setup menus in a terminal."""

import re
import shutil
import time

import pytest

CONTINUE = "{Down}" * 4 + "{Enter}"


def open_setup(kestrane, *options, first_page="Select Language"):
    terminal = kestrane.terminal("setup", *options)
    terminal.wait_for(first_page)
    return terminal


def test_the_boot_manager_menu_starts_the_shell_and_gets_control_back(kestrane):
    terminal = open_setup(kestrane)
    terminal.go(
        ("{Down}{Down}{Enter}", "Boot Manager Menu"), ("{Enter}", "Press ESC in"), ("{Esc}", "Shell> "),
        ("exit{Enter}", "Boot Manager Menu"), ("{Esc}", "Select Language"))
    terminal.type("{Down}{Down}{Enter}")
    assert terminal.wait_for_exit() == 0


def test_boot_next_and_a_new_console_outlast_a_boot_and_a_restart(kestrane, tmp_path):
    state = ("--state", tmp_path / "state")
    to_maintenance = ("{Down}{Down}{Down}{Enter}", "Boot From File")
    to_console_output = ("{Enter}{Down}{Down}{Enter}", "Commit Changes")
    terminal = open_setup(kestrane, *state)
    terminal.go(
        to_maintenance, ("{Down}{Down}{Down}{Down}{Enter}" + "{Up}" * 5 + "{Enter}", "<Shell>"),
        ("{Up}{Up}", "system console"), to_console_output,
        ("{Down}{Enter}{Down}{Enter}", "COM Attribute"),
        ("{Esc}", "Boot From File"), ("{Esc}", "Select Language"),
        ("{Up}{Enter}", "Boot Manager Menu"), ("{Enter}", "Press ESC in"), ("{Esc}", "Shell> "))
    terminal.leave()

    terminal = open_setup(kestrane, *state)
    terminal.go(to_maintenance, ("", "<Shell>"), ("{Down}{Down}", "system console"), to_console_output)
    terminal.wait_for("Discard Changes")
    assert "[X]" in next(line for line in terminal.lines if "Serial(0x0)" in line)


def test_a_new_option_and_the_language_are_there_at_the_next_start(kestrane, tmp_path):
    shutil.copy(kestrane.built_image("Shell"), kestrane.volume / "Mine.efi")
    state = ("--state", tmp_path / "state")
    terminal = open_setup(kestrane, *state)
    terminal.go(
        ("{Down}{Down}{Down}{Enter}", "Boot From File"), ("{Enter}", "Add Boot Option"),
        ("{Down}{Enter}", "File Explorer"), ("{Enter}", "Mine.efi"), ("{Enter}", "Input the description"),
        ("{Enter}My own shell{Enter}{Down}{Down}{Enter}", "Change Boot Order"), ("{Esc}", "Boot From File"),
        ("{Esc}", "Select Language"), ("{Up}{Up}{Up}{Enter}{Down}{Enter}", "Choisir la Langue"))
    terminal.type(CONTINUE)
    assert terminal.wait_for_exit() == 0

    terminal = open_setup(kestrane, *state, first_page="Choisir la Langue")
    terminal.go(("{Down}{Down}{Enter}", "le Menu d'Option de Botte"), ("", "My own shell"))


# The keys from the boot maintenance manager to the file explorer, and from where discarding leaves the user.
ADD_OPTION = {
    "boot": ("{Enter}{Down}{Enter}", "{Down}{Enter}"),
    "driver": ("{Down}{Enter}{Down}{Enter}{Down}{Enter}", "{Enter}{Down}{Enter}"),
}


# The keys from the add page, with both texts as they came, to "Commit Changes and Exit".
COMMIT_UNTYPED = {"boot": "{Down}{Down}{Enter}", "driver": "{Down}{Down}{Down}{Enter}"}


@pytest.mark.parametrize("kind", ADD_OPTION)
def test_commit_with_both_texts_empty_adds_the_option_named_by_its_number(kestrane, tmp_path, kind):
    shutil.copy(kestrane.built_image("Shell"), kestrane.volume / "Mine.efi")
    state = ("--state", tmp_path / "state")
    terminal = open_setup(kestrane, *state)
    terminal.go(("{Down}{Down}{Down}{Enter}", "Boot From File"), (ADD_OPTION[kind][0], "File Explorer"),
                ("{Enter}", "Mine.efi"), ("{Enter}", "Input the description"), (COMMIT_UNTYPED[kind], "Order"),
                ("{Esc}", "Boot From File"), ("{Esc}", "Select Language"))
    terminal.type("{Down}{Enter}")
    assert terminal.wait_for_exit() == 0

    dump = kestrane.script(f"bcfg {kind} dump", *state).stdout
    option = kind.capitalize() + "[0-9A-F]{4}"
    assert re.search(rf"Variable: ({option}) *\n +Desc +- \1\n +DevPath - .*\\Mine\.efi\n +Optional- N", dump), dump


@pytest.mark.parametrize("kind", ADD_OPTION)
def test_a_new_option_that_was_discarded_is_gone_when_its_page_comes_back(kestrane, tmp_path, kind):
    shutil.copy(kestrane.built_image("Shell"), kestrane.volume / "Mine.efi")
    state = ("--state", tmp_path / "state")
    first, again = ADD_OPTION[kind]
    pick_file = (("{Enter}", "Mine.efi"), ("{Enter}", "Input the description"))
    terminal = open_setup(kestrane, *state)
    terminal.go(("{Down}{Down}{Down}{Enter}", "Boot From File"), (first, "File Explorer"), *pick_file,
                ("{Enter}Ghost1{Enter}", "Ghost1"), ("{Esc}", "Save Changes and exit?"), ("N", "Order"),
                (again, "File Explorer"), *pick_file)
    settle(terminal)
    assert "Ghost1" not in terminal.text

    terminal.go((COMMIT_UNTYPED[kind], "Order"), ("{Esc}", "Boot From File"), ("{Esc}", "Select Language"))
    terminal.type("{Down}{Enter}")
    assert terminal.wait_for_exit() == 0
    assert "Ghost1" not in kestrane.script(f"bcfg {kind} dump", *state).stdout


def test_an_address_typed_in_the_device_manager_is_in_force_at_the_next_start(kestrane, tmp_path):
    state = ("--state", tmp_path / "state")
    terminal = open_setup(kestrane, *state)
    terminal.go(
        ("{Down}{Enter}", "Network Device List"), ("{Down}{Enter}", "MAC:52:54:00:12:34:56"),
        ("{Enter}", "IPv4 Network Configuration"), ("{Enter}", "Configured"), (" ", "Local IP Address"),
        ("{Down}{Down}{Enter}10.0.2.300{Enter}", "Invalid IP address!"),
        ("{Enter}{Enter}" + "{Backspace}" * 10 + "10.0.2.77{Enter}{Down}{Enter}255.255.255.0{Enter}", "255.255.255.0"),
        ("{Down}{Enter}10.0.2.2{Enter}{Down}{Enter}10.0.2.3{Enter}{Down}{Enter}", "IPv4 Network Configuration"),
        ("{Esc}", "MAC:52"), ("{Esc}", "Devices List"), ("{Esc}", "Select Language"), ("{Down}{Down}{Down}{Enter}", ""))
    assert terminal.wait_for_exit() == 0

    run = kestrane.script("ifconfig -l\nping -n 1 10.0.2.2", *state)
    for line in ("ipv4 address : 10.0.2.77", "default gateway: 10.0.2.2", "      10.0.2.3", "1 received"):
        assert line in run.stdout


def highlighted(terminal):
    """The first row of the highlighted statement, if the window shows it: a box or an action."""
    for row in range(4, 20):
        if any(cell.bg == "black" for cell in list(terminal.screen.buffer[row].values())[:54]):
            return terminal.lines[row][:56].replace("[ ]", "").strip()
    return None


def settle(terminal):
    """Reads until the program has drawn nothing for a moment, so that no page is seen half drawn."""
    while True:
        drawn = len(terminal.transcript)
        until = time.monotonic() + 0.3
        terminal.wait_until(lambda: time.monotonic() > until)
        if len(terminal.transcript) == drawn:
            return


def test_pages_of_boxes_keep_the_highlighted_box_in_view(kestrane, tmp_path):
    shutil.copy(kestrane.built_image("Shell"), kestrane.volume / "Mine.efi")
    state = ("--state", tmp_path / "state")
    # Each description takes two rows, and a page holds seven and a half of them.
    add = 'bcfg boot add {0} fs0:\\Mine.efi "Option {0:02} of the many that this board boots"'
    assert kestrane.script("\n".join(add.format(n) for n in range(45)), *state).returncode == 0
    terminal = open_setup(kestrane, *state)
    terminal.go(("{Down}{Down}{Down}{Enter}", "Boot From File"), ("{Enter}", "Delete Boot Option"),
                ("{Down}{Down}{Enter}", "Option 00"))
    settle(terminal)

    for key, last in (("{PageDown}", "Discard Changes and Exit"), ("{PageUp}", "Option 00 of the many")):
        seen = [highlighted(terminal)]
        while seen[-1] != last:
            terminal.type(key)
            moved = lambda: highlighted(terminal) not in (None, seen[-1])
            terminal.wait_until(moved, what=f"the highlight in view after {key}")
            settle(terminal)
            seen.append(highlighted(terminal))
        numbers = [int(text.split()[1]) for text in seen if re.fullmatch(r"Option \d\d of the many", text)]
        assert numbers == sorted(numbers, reverse=key == "{PageUp}") and len(numbers) >= 6, seen


def pop_up_arrows(terminal):
    """Whether the pop-up's top edge shows its up arrow, and its bottom edge its down arrow."""
    inner = [line for line in terminal.lines if line[:1] == " " and line.lstrip()[:1] in ("┌", "└")]
    top = next(line for line in inner if line.lstrip().startswith("┌"))
    bottom = next(line for line in inner if line.lstrip().startswith("└"))
    return "▲" in top, "▼" in bottom


def test_the_arrows_of_a_pop_up_say_where_its_view_is_also_when_it_opens_scrolled(kestrane, tmp_path):
    shutil.copy(kestrane.built_image("Shell"), kestrane.volume / "Mine.efi")
    state = ("--state", tmp_path / "state")
    add = 'bcfg boot add {0} fs0:\\Mine.efi "Opt {0:02}"'
    assert kestrane.script("\n".join(add.format(n) for n in range(45)), *state).returncode == 0
    terminal = open_setup(kestrane, *state)
    terminal.go(("{Down}{Down}{Down}{Enter}", "Boot From File"), ("{Down}" * 4, "Next boot use this"),
                ("{Enter}", "│ NONE"))
    settle(terminal)
    # The highlight is on NONE, the last of them, so the view opens at the end of the list.
    assert pop_up_arrows(terminal) == (True, False), terminal.text

    # The view holds 15, so the 15th Up moves it.
    terminal.type("{Up}" * 15)
    settle(terminal)
    assert pop_up_arrows(terminal) == (True, True), terminal.text
    terminal.type("{Down}" * 15)
    settle(terminal)
    assert pop_up_arrows(terminal) == (True, False), terminal.text
    assert "NONE" in terminal.text
