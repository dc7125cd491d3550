// The firmware's SMBIOS records.
#pragma once

#include "uefi/types.h"

using EFI_SMBIOS_TYPE = UINT8;
using EFI_SMBIOS_HANDLE = UINT16;

// No record has this handle. A walk begins with it.
inline constexpr EFI_SMBIOS_HANDLE SMBIOS_HANDLE_PI_RESERVED = 0xFFFE;

// The record's strings follow its fields, each with a terminator; two zero bytes in a row end them.
struct [[gnu::packed]] EFI_SMBIOS_TABLE_HEADER {
  EFI_SMBIOS_TYPE Type;
  UINT8 Length;  // Of the fields, this header included.
  EFI_SMBIOS_HANDLE Handle;
};
static_assert(sizeof(EFI_SMBIOS_TABLE_HEADER) == 4);

struct EFI_SMBIOS_PROTOCOL {
  static constexpr EFI_GUID Guid = "03583FF6-CB36-4940-947E-B9B39F4AFAF7"_guid;

  std::array<void*, 3> Unused;  // Add, UpdateString and Remove.

  // The record after the one with `Handle`, which moves on to it. `Type` and `Producer` may be null.
  EFI_STATUS (*GetNext)(const EFI_SMBIOS_PROTOCOL* This, EFI_SMBIOS_HANDLE* Handle,
                        const EFI_SMBIOS_TYPE* Type, const EFI_SMBIOS_TABLE_HEADER** Record,
                        EFI_HANDLE* Producer);
  UINT8 MajorVersion;
  UINT8 MinorVersion;
};
static_assert(sizeof(EFI_SMBIOS_PROTOCOL) == 40);
