// Appending to a terminated 8-bit string in a buffer of fixed size.
#pragma once

#include "base/c_string.h"

// Follows the rules of the bounded routines in base/c_string.h.
EFI_STATUS AsciiStrAppendSafe(std::span<CHAR8> Destination, const CHAR8* Source);
