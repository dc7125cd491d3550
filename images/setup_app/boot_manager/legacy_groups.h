// The boot options that name devices of a PC BIOS, which are shown in groups by the kind of device.
#pragma once

#include "base/text_view.h"

namespace setup {

ZStringView LegacyGroupTitle(UINT16 DeviceType);

// Reorders "BootOrder" so that the options of each known kind follow the first of that kind.
EFI_STATUS GroupLegacyBootOptions();

}  // namespace setup
