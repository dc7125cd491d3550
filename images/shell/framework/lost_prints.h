// Prints whose text could not be put together, for lack of memory. Their commands never learn of it.
#pragma once

#include "uefi/types.h"

namespace shell {

// Since the shell started.
UINTN LostPrintCount();

}  // namespace shell
