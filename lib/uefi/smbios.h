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

inline constexpr EFI_SMBIOS_TYPE SMBIOS_TYPE_END_OF_TABLE = 127;

// What the configuration table SMBIOS_TABLE_GUID points at.
struct [[gnu::packed]] SMBIOS_TABLE_ENTRY_POINT {
  static constexpr std::array<CHAR8, 4> Anchor{'_', 'S', 'M', '_'};

  std::array<CHAR8, 4> AnchorString;
  UINT8 EntryPointStructureChecksum;
  UINT8 EntryPointLength;
  UINT8 MajorVersion;
  UINT8 MinorVersion;
  UINT16 MaxStructureSize;
  UINT8 EntryPointRevision;
  std::array<UINT8, 5> FormattedArea;
  std::array<CHAR8, 5> IntermediateAnchorString;
  UINT8 IntermediateChecksum;
  UINT16 TableLength;
  UINT32 TableAddress;
  UINT16 NumberOfSmbiosStructures;
  UINT8 SmbiosBcdRevision;
};
static_assert(sizeof(SMBIOS_TABLE_ENTRY_POINT) == 0x1F);

// What the configuration table SMBIOS3_TABLE_GUID points at.
struct [[gnu::packed]] SMBIOS_TABLE_3_0_ENTRY_POINT {
  static constexpr std::array<CHAR8, 5> Anchor{'_', 'S', 'M', '3', '_'};

  std::array<CHAR8, 5> AnchorString;
  UINT8 EntryPointStructureChecksum;
  UINT8 EntryPointLength;
  UINT8 MajorVersion;
  UINT8 MinorVersion;
  UINT8 DocRev;
  UINT8 EntryPointRevision;
  UINT8 Reserved;
  UINT32 TableMaximumSize;
  UINT64 TableAddress;
};
static_assert(sizeof(SMBIOS_TABLE_3_0_ENTRY_POINT) == 0x18);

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
