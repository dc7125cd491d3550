// The SMBIOS protocol, for reading, over the table that the firmware has published.
#pragma once

#include "uefi/types.h"

namespace services {

// Prefers the 3.x table. EFI_NOT_FOUND if there is none of either kind.
EFI_STATUS InstallSmbiosProtocol();

}  // namespace services
