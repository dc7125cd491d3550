// The form browser. It keeps the values of a form set and calls its driver back; FormPainter draws.
#pragma once

#include "uefi/types.h"

namespace services {

// After the HII services, and before the painter starts and registers its hot keys.
EFI_STATUS InstallBrowser();
void RemoveBrowser();

}  // namespace services
