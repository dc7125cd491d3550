// U-Boot's FAT answers success for changes of a file's information that it does not keep: attributes and
// times. So each change is read back, and one that did not take is EFI_UNSUPPORTED.
#pragma once

#include "uefi/types.h"

namespace qemu {

// For the volumes that U-Boot has, and every file opened on them.
EFI_STATUS CheckFileChanges();

}  // namespace qemu
