// The DXE services table of the PI standard, of which only the dispatcher is used.
#pragma once

#include "uefi/system_table.h"

inline constexpr EFI_GUID EFI_DXE_SERVICES_TABLE_GUID = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

struct EFI_DXE_SERVICES {
  EFI_TABLE_HEADER Hdr;
  std::array<void*, 13> AddressSpaceServices;

  // Starts the drivers that can be started now; EFI_NOT_FOUND if there was none.
  EFI_STATUS (*Dispatch)();
};
static_assert(offsetof(EFI_DXE_SERVICES, Dispatch) == 128);
