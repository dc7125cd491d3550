"""The commands of the driver model, on each firmware's own handle database."""

import re
import shutil


def test_a_driver_is_loaded_inspected_reconnected_and_unloaded(kestrane):
    shutil.copy(kestrane.built_image("tests/SampleBus"), kestrane.volume / "bus.efi")
    start = "@echo -off\nfs0:\nload bus.efi\n"
    listed = kestrane.script(start + "drivers\ndevices\ndevtree\ndh -d -v").stdout
    driver = re.search(r"(\w+) 00000012 B Y Y   1   2 Sample Bus Driver .* FS0:\\bus.efi\n", listed)[1]
    bus, port = re.search(r" Ctrl\[(\w+)\] Sample Bus\n   Ctrl\[(\w+)\] Port 0\n", listed).groups()
    assert f" {bus} R X X  0  1   2 Sample Bus\n" in listed
    assert f"Parent[{bus}]       : Sample Bus\n" in listed

    # The same start gives the same numbers.
    result = kestrane.script(
        start + f"openinfo {bus}\ndrvdiag -s {driver}\ndrvcfg -o all.hii\ndrvcfg -i all.hii\n"
        f"reconnect -r\ndevtree\ndh {port}\nunload -n {driver}\ndh {bus}\nexit /b 0"
    )
    assert (result.stderr, result.returncode) == ("", 0)
    for line in [
        f"Drv[{driver}] Ctrl[{port}] Cnt(01) Child     Image(Sample Bus Driver",
        f"DrvDiag - ({driver},{bus},00) Result Success.",
        "successfully updated from file.\nDrvCfg - operation complete.",
        f"Connect - Handle [{bus}] Result Success.",
        f"dh: Handle - '{port}' not found",
        f"Unload - Handle [{driver}] Result Success.\ndh: Handle - '{bus}' not found",
    ]:
        assert line in result.stdout
