// A network driver makes and closes two events for every packet, and changes its level dozens of times.
// Under U-Boot that costs more than the packet itself, so closed events are kept for reuse, and a RestoreTPL
// that lowers nothing does not go through all the timers. Events that are only signalled and checked by hand
// are the platform's own.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS ShortenEventCalls();

}  // namespace qemu
