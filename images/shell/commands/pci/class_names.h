// What a function's class code means.
#pragma once

#include <string_view>

#include "uefi/types.h"

namespace shell::pci {

struct PCI_CLASS_NAMES {
  std::string_view Base;
  std::string_view Sub;
  std::string_view ProgIf;
};

// The base class is in bits 23:16, the programming interface in bits 7:0. What has no name is "UNDEFINED".
PCI_CLASS_NAMES PciLookupClassNames(UINT32 ClassCode);

void PciPrintClassCode(UINT32 ClassCode, bool IncludeProgrammingInterface);

}  // namespace shell::pci
