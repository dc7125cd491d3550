// U-Boot's WaitForEvent runs an event's wait notification only once, so it never learns of what such a
// notification finds later. UEFI asks for one at every round.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS ReplaceWaitForEvent();

}  // namespace qemu
