// Taking a network driver out of the firmware.
#pragma once

#include "base/function_ref.h"
#include "base/services.h"

// Disconnects the image's drivers from every handle, and removes their bindings and names. A driver that is
// still in use after that must stay: then nothing is removed, and the result is EFI_DEVICE_ERROR.
EFI_STATUS NetDriverDefaultUnload(EFI_HANDLE ImageHandle, FunctionRef<bool()> IsStillInUse);
