// The device-path-to-text protocol, in the wording of our own library.
#pragma once

#include "uefi/types.h"

namespace services {

EFI_STATUS InstallPathText();
void RemovePathText();

}  // namespace services
