// Whether the board is QEMU's "virt" machine, as the firmware's device tree says. What the platform does only
// for that machine, whose addresses and emulator another board does not share, asks here first, so that on
// any other board it does nothing.
#pragma once

namespace virt_machine {

// Whether the root of the device tree is compatible with "linux,dummy-virt", the name that QEMU gives its
// machine. False without a device tree, or with one that cannot be read.
bool IsQemuVirt();

}  // namespace virt_machine
