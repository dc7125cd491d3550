// The form on which the user chooses the description for the next boot.
#pragma once

#include "uefi/types.h"

// The form stays published for good. The browser stores the answer by itself.
EFI_STATUS InstallHwDescSelectForm();
