// Reading keys from the system table's console.
#pragma once

#include "base/result.h"
#include "uefi/console.h"

// EFI_NOT_READY if none has been pressed.
Result<EFI_INPUT_KEY> ReadKey();

// Waits for a key, past the errors that the console reports now and then. One that keeps failing gives
// Esc, which backs out of every question.
EFI_INPUT_KEY ReadKeyWaiting();
