// Stands for any protocol member that a service does not offer: `.GetAltConfig = Unsupported`.
#pragma once

#include "uefi/types.h"

namespace services {

template <typename... Parameters>
EFI_STATUS Unsupported(Parameters...) {
  return EFI_UNSUPPORTED;
}

}  // namespace services
