// The system table, the two service tables and the configuration tables.
#pragma once

#include <span>
#include <vector>

#include "host/core/events.h"

namespace host {

class Tables {
public:
  explicit Tables(Events& AllEvents);
  Tables(const Tables&) = delete;

  EFI_STATUS InstallConfigurationTable(const EFI_GUID* Guid, void* Table);
  // Must follow every change to the system table.
  void Seal();

  EFI_BOOT_SERVICES Boot;
  EFI_RUNTIME_SERVICES Runtime;
  EFI_SYSTEM_TABLE System;

private:
  Events& mEvents;
  std::vector<EFI_CONFIGURATION_TABLE> mConfiguration;
};

// These lead to the current machine. Their headers are left empty.
EFI_BOOT_SERVICES BootServices();
EFI_RUNTIME_SERVICES RuntimeServices();

UINT32 Crc32(std::span<const std::byte> Bytes);

}  // namespace host
