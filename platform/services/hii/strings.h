// The HII string protocol, over the database's string tables. A language is the first tag of a string
// package, in any case. Fonts are neither taken nor given.
#pragma once

#include "uefi/hii.h"

namespace services {

extern const EFI_HII_STRING_PROTOCOL gStrings;

}  // namespace services
