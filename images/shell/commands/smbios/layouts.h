// The fields of each structure type, in the order in which they are shown.
#pragma once

#include "shell/commands/smbios/fields.h"
#include "uefi/smbios.h"

namespace shell::smbios {

// A type that is not known has one row, which says so.
Layout LayoutOf(EFI_SMBIOS_TYPE Type);

}  // namespace shell::smbios
