"""Runs the real images on QEMU's "virt" machine, with U-Boot as the firmware core."""

import ctypes
import secrets
import shutil
import signal
import struct
import subprocess
import tempfile
import zlib
from pathlib import Path

import console
import project
from disk import EFI_SYSTEM_PARTITION, MIB, Disk
from project import Failure
from serial_line import CutShort, SerialLine
from volume import Volume, replace_file

PRESET = "aarch64"
TARGETS = ["all_images"]

IMAGES = project.BUILD / "images/qemu"
APPLICATIONS = {"shell": "Shell.efi", "setup": "SetupApp.efi"}
MOST_VOLUMES = 30  # the machine has 32 virtio slots; the network and the runner's own volume take two

U_BOOT = Path("/usr/lib/u-boot/qemu_arm64/u-boot.bin")
VARIABLE_FILE = "ubootefi.var"  # U-Boot keeps it on the EFI system partition
LOAD_ADDRESS = "0x40400000"
FLASH_SIZE = 64 * MIB
ENVIRONMENT_SIZE = 256 * 1024


def run(options):
    if len(options.volumes) > MOST_VOLUMES:
        raise project.Missing(f"the machine has room for {MOST_VOLUMES} volumes")
    # From here on a signal only asks the run to end, so that the volumes always get their changes.
    stop_request = console.catch_signals()
    workspace = Path(tempfile.mkdtemp(prefix="kestrane-"))
    try:
        machine = Machine(options, workspace)
    except BaseException:
        shutil.rmtree(workspace)
        raise
    try:
        machine.run(stop_request)
    finally:
        # If this fails, the workspace stays: its disks hold the only copy of the changes.
        machine.bring_back()
        shutil.rmtree(workspace)


class Machine:
    platform = IMAGES / "Platform.efi"  # started under that name, whichever file it is

    def __init__(self, options, workspace):
        self._options = options
        self._workspace = workspace
        self.token = secrets.token_hex(8)
        self._application = options.image or IMAGES / APPLICATIONS[options.application]
        self._own_disk = self._make_own_disk()
        self._volumes = [
            Volume(folder, workspace / f"fs{index}", signature=index + 1, free_space=options.free_space)
            for index, folder in enumerate(options.volumes)
        ]
        self._flash = self._make_flash()
        self._cut_short = False

    def run(self, stop_request):
        process = subprocess.Popen(
            self.command(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0,
            start_new_session=True, preexec_fn=end_with_parent,
        )
        try:
            with console.Transcript() if self._options.script else console.Terminal() as user:
                token = None if self._options.bare else self.token
                SerialLine(process, token, user, self._application.stem).serve(stop_request)
        except CutShort:
            self._cut_short = True
            raise
        finally:
            process.terminate()
            process.wait()

    def bring_back(self):
        complaints = []
        for volume in self._volumes:
            try:
                volume.bring_back(keep_old_files=self._cut_short)
            except (Failure, OSError) as failure:
                complaints.append(f"{failure}; the changes to {volume.folder} are kept in {volume.disk.path}")
        if self._options.state:
            self._own_disk.extract(self._workspace / "own-returned")
            if (variables := self._workspace / "own-returned" / VARIABLE_FILE).exists():
                replace_file(self._options.state / VARIABLE_FILE, variables)
        if complaints:
            raise Failure("; ".join(complaints))

    def _make_own_disk(self):
        files = {path.name: path for path in IMAGES.glob("*.efi")}
        files["Platform.efi"] = project.built(self.platform)
        files[self._application.name] = project.built(self._application)
        if self._options.script:
            files["script.nsh"] = self._options.script
        if self._options.state and (self._options.state / VARIABLE_FILE).exists():
            files[VARIABLE_FILE] = self._options.state / VARIABLE_FILE

        staging = self._workspace / "own"
        staging.mkdir()
        for name, path in files.items():
            (staging / name).symlink_to(path)
        disk = Disk(self._workspace / "own.img")
        disk.create(staging, signature=len(self._options.volumes) + 1, kind=EFI_SYSTEM_PARTITION)
        return disk

    def environment(self):
        """U-Boot's settings: no countdown, and straight into Platform.efi."""
        own = len(self._volumes)
        wire = " -wire" if self._options.tap else ""
        arguments = f"-report {self.token}{wire} {self._application.name}"
        if self._options.script:
            arguments += f" -nomap -noversion -_exit FS{own}:\\script.nsh"
        return {
            "bootdelay": "-2",
            **({} if self._options.bare else {"bootargs": arguments.replace("\\", "\\\\")}),
            "bootcmd": f"virtio scan; load virtio {own:x}:1 {LOAD_ADDRESS} Platform.efi && "
            f"bootefi {LOAD_ADDRESS} $fdtcontroladdr; poweroff",
        }

    def _make_flash(self):
        data = "".join(f"{name}={value}\0" for name, value in self.environment().items()).encode()
        data = data.ljust(ENVIRONMENT_SIZE - 4, b"\0")
        path = self._workspace / "flash.img"
        with open(path, "wb") as flash:
            flash.write(struct.pack("<I", zlib.crc32(data)) + data)
            flash.truncate(FLASH_SIZE)
        return path

    def command(self):
        if self._options.tap:
            network = f"tap,id=net,ifname={_quoted(self._options.tap)},script=no,downscript=no"
        else:
            network = "user,id=net,restrict=on,ipv6=off"
            if self._options.tftp:
                network += f",tftp={_quoted(self._options.tftp)}"
        command = [
            "qemu-system-aarch64", "-machine", "virt", "-cpu", "cortex-a57", "-m", "1024",
            "-nodefaults", "-no-reboot", "-display", "none", "-serial", "stdio", "-bios", U_BOOT,
            "-drive", f"if=pflash,unit=1,format=raw,file={_quoted(self._flash)}",
            # Not an e1000: U-Boot's driver for it loses frames from any burst of more than two from the
            # emulated network. Platform.efi drives the virtio-net device itself.
            "-netdev", network, "-device", "virtio-net-device,netdev=net",
            "-device", "pci-testdev", "-device", "pcie-root-port,chassis=1",
            *self._options.emulator_options,
        ]
        # U-Boot numbers the disks by slot, and the shell names the volumes in the order of those numbers.
        for slot, disk in enumerate([volume.disk for volume in self._volumes] + [self._own_disk]):
            command += [
                "-drive", f"if=none,id=disk{slot},format=raw,cache=unsafe,file={_quoted(disk.path)}",
                "-device", f"virtio-blk-device,drive=disk{slot},bus=virtio-mmio-bus.{slot}",
            ]
        return command


def _quoted(path):
    return str(path).replace(",", ",,")


def end_with_parent():
    set_parent_death_signal = 1
    ctypes.CDLL(None).prctl(set_parent_death_signal, signal.SIGTERM)
