"""The images copied to a FAT disk are a working system, with no runner and U-Boot as it comes."""

import subprocess

from disk import Disk
from harness import TIMEOUT
from qemu import IMAGES, U_BOOT


def test_platform_starts_the_shell_that_lies_beside_it(tmp_path):
    root = tmp_path / "root"
    folder = root / "efi/boot"
    folder.mkdir(parents=True)
    (folder / "bootaa64.efi").symlink_to(IMAGES / "Platform.efi")
    (folder / "Shell.efi").symlink_to(IMAGES / "tests/Probe.efi")
    (root / "order").write_text("fail")
    Disk(tmp_path / "disk.img").create(root, signature=1)

    result = subprocess.run(
        ["qemu-system-aarch64", "-machine", "virt", "-cpu", "cortex-a57", "-nodefaults", "-display", "none",
         "-serial", "stdio", "-bios", U_BOOT, "-drive", "if=none,id=disk,format=raw,file=disk.img",
         "-device", "virtio-blk-device,drive=disk"],
        cwd=tmp_path, stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT,
    )
    assert b"Shell.efi ended: Access Denied" in result.stdout
