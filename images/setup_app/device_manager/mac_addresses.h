// Which network devices a package list belongs to.
#pragma once

#include "base/string.h"

namespace setup {

// "MAC:00:11:22:AA:BB:CC", and "\0005" after it on a VLAN. The list's publisher is such a device itself,
// or a PCI controller with one for each port, or it has none.
Result<Vector<String>> DmMacAddressesOf(EFI_HII_HANDLE PackageList);

}  // namespace setup
