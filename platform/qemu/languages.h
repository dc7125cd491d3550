// U-Boot's "PlatformLangCodes" lists English alone and cannot be written.
#pragma once

#include "uefi/types.h"

namespace qemu {

// Answers for that variable with our list. U-Boot takes GetVariable back when the boot services end.
EFI_STATUS ReplaceLanguageList();

}  // namespace qemu
