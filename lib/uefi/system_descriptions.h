// The configuration tables through which firmware describes the machine in the formats of other standards.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID EFI_ACPI_20_TABLE_GUID = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
inline constexpr EFI_GUID ACPI_TABLE_GUID = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
inline constexpr EFI_GUID SAL_SYSTEM_TABLE_GUID = "EB9D2D32-2D88-11D3-9A16-0090273FC14D"_guid;
inline constexpr EFI_GUID SMBIOS_TABLE_GUID = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;
inline constexpr EFI_GUID SMBIOS3_TABLE_GUID = "F2FD1544-9794-4A2C-992E-E5BBCF20E394"_guid;
inline constexpr EFI_GUID MPS_TABLE_GUID = "EB9D2D2F-2D88-11D3-9A16-0090273FC14D"_guid;
