"""What the boot library needs of each platform."""

import re
import shutil

# The runner's own volume has nothing to boot, and under QEMU the debug port is the console.
NOISE = re.compile(r": Not Found$|^\[Bds\]|^Image Return Status")


def test_the_board_is_described_and_a_volume_boots_by_its_default_file(kestrane):
    folder = kestrane.volume / "efi" / "boot"
    folder.mkdir(parents=True)
    shutil.copy(kestrane.built_image("tests/BootProbe"), folder / "bootaa64.efi")

    run = kestrane.script("", image="BootProbe")

    assert run.returncode == 0, run.stderr
    assert [line for line in run.stdout.splitlines() if not NOISE.search(line)] == [
        "languages en-US;fr-FR, en-US",
        "consoles Success",
        "port Serial(0x0)/Uart(115200,8,N,1)",
        "booted as 0000 with ''",
        "UEFI Misc Device: Aborted",
    ]
