"""The images copied to a FAT disk are a working system, with no runner and U-Boot as it comes."""

import subprocess

from disk import Disk
from harness import TIMEOUT
from qemu import IMAGES, U_BOOT


def boot(tmp_path, shell, drivers=()):
    root = tmp_path / "root"
    folder = root / "efi/boot"
    folder.mkdir(parents=True)
    (folder / "bootaa64.efi").symlink_to(IMAGES / "Platform.efi")
    (folder / "Shell.efi").symlink_to(IMAGES / shell)
    for driver in drivers:
        (folder / driver).symlink_to(IMAGES / driver)
    (root / "order").write_text("fail")
    Disk(tmp_path / "disk.img").create(root, signature=1)

    return subprocess.run(
        ["qemu-system-aarch64", "-machine", "virt", "-cpu", "cortex-a57", "-nodefaults", "-display", "none",
         "-serial", "stdio", "-bios", U_BOOT, "-drive", "if=none,id=disk,format=raw,file=disk.img",
         "-device", "virtio-blk-device,drive=disk"],
        cwd=tmp_path, stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT,
    ).stdout


def test_platform_starts_the_shell_that_lies_beside_it(tmp_path):
    assert b"Shell.efi ended: Access Denied" in boot(tmp_path, "tests/Probe.efi")


def test_platform_starts_the_drivers_that_lie_beside_it(tmp_path):
    output = boot(tmp_path, "tests/DriverProbe.efi", ["PcdStore.efi", "HwDescSelect.efi"])
    assert b"token 1: 0, then 1" in output and b"device tree: D00DFEED" in output
