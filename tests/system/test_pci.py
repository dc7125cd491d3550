"""The pci command on the host's described devices, and on the real configuration space under QEMU."""

import pytest


def run(kestrane, *lines):
    result = kestrane.script("\n".join(["@echo -off", *lines]))
    assert (result.stderr, result.returncode) == ("", 0)
    return result.stdout


def test_it_lists_the_machine_and_sizes_an_endpoint_without_changing_it(kestrane):
    listing, before, explained, after = run(
        kestrane, "pci", "echo ~", "pci 0 1", "echo ~", "pci 0 1 -i", "echo ~", "pci 0 1"
    ).split("~\n")
    assert "    00   00   00    00 ==> Bridge Device - Host/PCI bridge\n" in listing
    assert "    00   00   02    00 ==> Bridge Device - PCI/PCI bridge\n" in listing
    assert "              1000  I/O                               0100              10FF\n" in explained
    assert before == after


@pytest.mark.only("qemu")
def test_it_explains_an_emulated_express_port(kestrane):
    text = run(kestrane, "pci 0 2 -i -_e 1")
    assert "Vendor ID(0): 1B36     Device ID(2): 000C\n" in text
    assert "  Device/PortType(7:4):             Root Port of PCI Express Root Complex\n" in text
    assert "    UncorrectableErrorSeverity     00462030\n" in text
