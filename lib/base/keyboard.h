// Reading keys from the system table's console.
#pragma once

#include "base/result.h"
#include "uefi/console.h"

// EFI_NOT_READY if none has been pressed.
Result<EFI_INPUT_KEY> ReadKey();

// Returns only with a key, whatever errors the console reports.
EFI_INPUT_KEY ReadKeyWaiting();
