"""PcdStore and HwDescSelect as every start leaves them, and the firmware core that they rely on."""


def report(kestrane, state):
    result = kestrane.script("", "--state", state, image="DriverProbe")
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout.splitlines()


def test_the_drivers_start_from_the_firmware_volume_and_the_choice_takes_effect_at_the_next_boot(kestrane, tmp_path):
    state = tmp_path / "state"
    assert set(report(kestrane, state)) >= {
        "driver: PcdStore", "driver: HwDescSelect", "boot mode: 0", "dispatch: Not Found",
        "status code: Success", "timer runs: 1", "token 1: 0, then 1", "device tree: D00DFEED", "acpi: 0",
        "forms: 1",
    }
    assert set(report(kestrane, state)) >= {"token 1: 0, then 1", "device tree: 0", "acpi: 1", "forms: 1"}


def test_acpi_is_chosen_in_the_setup_menus_and_saved_with_f10(kestrane, tmp_path):
    state = tmp_path / "state"
    terminal = kestrane.terminal("setup", "--state", state)
    for shown, keys in [
        ("Device Manager", "{Down}{Enter}"),
        ("O/S Hardware Description Selection", "{Enter}"),
        ("<Device Tree>", "{Enter}{Down}{Enter}"),
        ("<ACPI>", "{F10}"),
        ("Save configuration changes?", "y{Esc}"),
        ("Devices List", "{Esc}"),
        ("Continue", "{Up}{Up}{Up}{Enter}"),
        ("Press ENTER to reset", "{Enter}"),
    ]:
        terminal.wait_for(shown)
        terminal.type(keys)
    assert terminal.wait_for_exit() == 0
    assert set(report(kestrane, state)) >= {"device tree: 0", "acpi: 1"}
