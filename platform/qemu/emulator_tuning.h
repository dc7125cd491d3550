// What the platform does only for QEMU's emulator, whose costs a board does not have: a store to memory that
// holds code it has translated takes its slow path, its table of address translations grows only when it is
// invalidated, and reading the processor's counter calls out of the translated code. None of this is work
// for a board, so nothing here runs unless the device tree names QEMU's "virt" machine.
#pragma once

#include "uefi/types.h"

namespace qemu {

// On QEMU's machine, has U-Boot's allocators and loader write memory once as it changes owner, and watches
// the timer pulses of "qemu/events.h"; elsewhere does nothing. Comes before any other replacement of U-Boot's
// services, so that what those take from U-Boot is written too.
EFI_STATUS TuneForEmulator();

}  // namespace qemu
