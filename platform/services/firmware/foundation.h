// What the images expect of a PI firmware core beyond UEFI itself: the list of hand-off blocks, the DXE
// services table, and the status-code and variable-lock protocols.
#pragma once

#include "uefi/types.h"

namespace services {

EFI_STATUS InstallFoundation();
void RemoveFoundation();

}  // namespace services
