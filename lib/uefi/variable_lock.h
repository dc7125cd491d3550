// The firmware's way of making a variable read-only for the rest of the boot.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gVariableWriteLockProtocolGuid = "CD3D0A05-9E24-437C-A891-1EE053DB7638"_guid;

struct VARIABLE_WRITE_LOCK_PROTOCOL {
  static constexpr EFI_GUID Guid = gVariableWriteLockProtocolGuid;

  EFI_STATUS (*RequestToLock)(const VARIABLE_WRITE_LOCK_PROTOCOL* This, const CHAR16* VariableName,
                              const EFI_GUID* VendorGuid);
};
