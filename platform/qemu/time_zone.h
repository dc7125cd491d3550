// U-Boot's clock holds the time alone, as a board's clock chip does, and its SetTime drops the time zone and
// the daylight flags. The platform keeps those beside the clock, and gives them back with the time.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS KeepTimeZone();

}  // namespace qemu
