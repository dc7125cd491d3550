// Finds the hardware address that belongs to a protocol address.
#pragma once

#include "uefi/driver_model.h"

struct EFI_ARP_SERVICE_BINDING_PROTOCOL : EFI_SERVICE_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "F44C00EE-1F2C-4A00-AA09-1C9F3E0800A3"_guid;
};

// Times count units of 100 ns. A 0 in the last three asks for the default.
struct EFI_ARP_CONFIG_DATA {
  UINT16 SwAddressType;
  UINT8 SwAddressLength;
  const void* StationAddress;
  UINT32 EntryTimeOut;
  UINT32 RetryCount;
  UINT32 RetryTimeOut;
};
static_assert(sizeof(EFI_ARP_CONFIG_DATA) == 32);

struct EFI_ARP_FIND_DATA;

struct EFI_ARP_PROTOCOL {
  static constexpr EFI_GUID Guid = "F4B427BB-BA21-4F16-BC4E-43E416AB619C"_guid;

  EFI_STATUS (*Configure)(EFI_ARP_PROTOCOL* This, const EFI_ARP_CONFIG_DATA* Config);
  EFI_STATUS (*Add)(EFI_ARP_PROTOCOL* This, BOOLEAN Deny, const void* SwAddress, const void* HwAddress,
                    UINT32 Timeout, BOOLEAN Overwrite);
  EFI_STATUS (*Find)(EFI_ARP_PROTOCOL* This, BOOLEAN BySwAddress, const void* Address, UINT32* EntryLength,
                     UINT32* EntryCount, EFI_ARP_FIND_DATA** Entries, BOOLEAN Refresh);
  EFI_STATUS (*Delete)(EFI_ARP_PROTOCOL* This, BOOLEAN BySwAddress, const void* Address);
  EFI_STATUS (*Flush)(EFI_ARP_PROTOCOL* This);
  // After EFI_NOT_READY, `Resolved` is signalled at the end; HwAddress is all zeros if nobody answered.
  EFI_STATUS (*Request)(EFI_ARP_PROTOCOL* This, const void* SwAddress, EFI_EVENT Resolved, void* HwAddress);
  EFI_STATUS (*Cancel)(EFI_ARP_PROTOCOL* This, const void* SwAddress, EFI_EVENT Resolved);
};
static_assert(sizeof(EFI_ARP_PROTOCOL) == 56);
