// Starting the platform, for its own image and for those that add to it.
#pragma once

#include "qemu/reporter.h"

namespace qemu {

// Runs once the services are in place and before the drivers start; a failure ends the run.
using Extension = EFI_STATUS (*)(const Reporter& Listener);

// Returns only when the loaded-image protocol cannot be had.
EFI_STATUS StartPlatform(EFI_HANDLE ImageHandle, Extension Extra);

}  // namespace qemu
