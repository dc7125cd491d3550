// Whether a network interface has a cable, or whatever else is its medium.
#pragma once

#include "base/result.h"

// An interface that reports none is restarted and asked again, and then left in the state it was found in.
// EFI_UNSUPPORTED if it cannot tell; EFI_INVALID_PARAMETER if the handle has no interface.
Result<bool> NetDetectMediaPresent(EFI_HANDLE ServiceHandle);
