// What a PCI root bridge decodes: its ranges of memory, ports and bus numbers.
#pragma once

#include <span>

#include "base/result.h"
#include "uefi/pci.h"

namespace shell::debug_common {

// The descriptors before the end tag. They belong to the bridge.
inline Result<std::span<const EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR>> ResourcesOf(
    EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& Bridge) {
  const void* Resources = nullptr;
  TRY(Bridge.Configuration(&Bridge, &Resources));
  const auto* First = static_cast<const EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR*>(Resources);
  UINTN Count = 0;
  while (First != nullptr && First[Count].Desc != ACPI_END_TAG_DESCRIPTOR) {
    ++Count;
  }
  return std::span(First, Count);
}

}  // namespace shell::debug_common
