// Naming a boot device after its own identity. Stored options are recognised by these texts, so the least
// change to one, even of a trailing blank, costs every machine its boot order.
#pragma once

#include "boot/load_option.h"

// Fails only for want of memory, or for a handle without a device path.
Result<String> BmMakeBootDescription(EFI_HANDLE Handle);

// Of equal descriptions the first stays, and the others get " 2", " 3" and so on.
EFI_STATUS BmNumberDuplicateDescriptions(std::span<LOAD_OPTION_RECORD> Options);
