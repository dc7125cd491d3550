// What a disk says about itself, in the terms of its own bus.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID EFI_DISK_INFO_IDE_INTERFACE_GUID = "5E948FE3-26D3-42B5-AF17-610287188DEC"_guid;
inline constexpr EFI_GUID EFI_DISK_INFO_SCSI_INTERFACE_GUID = "08F74BAA-EA36-41D9-9521-21A70F8780BC"_guid;
inline constexpr EFI_GUID EFI_DISK_INFO_AHCI_INTERFACE_GUID = "9E498932-4ABC-45AF-A34D-0247787BE7C6"_guid;

struct EFI_DISK_INFO_PROTOCOL {
  static constexpr EFI_GUID Guid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;

  EFI_GUID Interface;
  EFI_STATUS (*Inquiry)(EFI_DISK_INFO_PROTOCOL* This, void* Data, UINT32* Size);
  EFI_STATUS (*Identify)(EFI_DISK_INFO_PROTOCOL* This, void* Data, UINT32* Size);
  void* SenseData;
  void* WhichIde;
};
static_assert(sizeof(EFI_DISK_INFO_PROTOCOL) == 48);
