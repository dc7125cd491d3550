"""The AArch64 images are files that any UEFI loader takes, and can protect."""

import struct

import pytest

from harness import ROOT

BOARDS = sorted(path.stem for path in (ROOT / "boards").glob("*.cmake"))
IMAGES = ROOT / "build/images"
APPLICATION, BOOT_SERVICE_DRIVER = 10, 11
DRIVERS = {"Ipv4Stack", "FormPainter", "PcdStore", "HwDescSelect"}
APPLICATIONS = {"Shell", "SetupApp"}
RELOCATIONS_STRIPPED = 0x1
WRITABLE_AND_EXECUTABLE = 0xA0000000


@pytest.mark.parametrize("board", BOARDS)
def test_images_are_relocatable_pe32_plus_with_protectable_sections(board):
    paths = sorted((IMAGES / board).glob("*.efi"))
    assert {path.stem for path in paths} >= APPLICATIONS | DRIVERS
    for path in paths:
        data = path.read_bytes()
        (header,) = struct.unpack_from("<I", data, 0x3C)
        signature, machine, sections, optional_size, flags = struct.unpack_from("<4sHH12xHH", data, header)
        magic, alignment, subsystem = struct.unpack_from("<H30xI32xH", data, header + 24)
        imports, relocations = struct.unpack_from("<124xI28xI", data, header + 24)

        assert (data[:2], signature, machine, magic) == (b"MZ", b"PE\0\0", 0xAA64, 0x20B), path
        assert subsystem == (BOOT_SERVICE_DRIVER if path.stem in DRIVERS else APPLICATION), path
        assert relocations and not flags & RELOCATIONS_STRIPPED and not imports, path
        assert alignment == 4096, path
        for index in range(sections):
            address, rights = struct.unpack_from("<12xI20xI", data, header + 24 + optional_size + 40 * index)
            assert address % 4096 == 0, path
            assert rights & WRITABLE_AND_EXECUTABLE != WRITABLE_AND_EXECUTABLE, path
