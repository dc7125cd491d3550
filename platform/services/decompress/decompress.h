// The decompress protocol.
#pragma once

#include "uefi/types.h"

namespace services {

EFI_STATUS InstallDecompress();
void RemoveDecompress();

}  // namespace services
