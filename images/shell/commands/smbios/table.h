// A table whose structures have been checked and counted. From here on, 2.x and 3.x tables are alike.
#pragma once

#include "base/vector.h"
#include "firmware/smbios_table.h"

namespace shell::smbios {

struct SmbiosTable {
  ByteSpan Structures;
  UINTN Count;  // a 2.x entry point may promise more than there are
};

// These fail if the anchor is wrong, or if a structure is shorter than its header or does not end in the
// table. A 3.x table must reach its end-of-table structure.
Result<SmbiosTable> SmbiosMeasureTable(const SMBIOS_TABLE_ENTRY_POINT& Entry);
Result<SmbiosTable> SmbiosMeasureTable(const SMBIOS_TABLE_3_0_ENTRY_POINT& Entry);

// The first structure with that handle, or EFI_NOT_FOUND.
Result<SmbiosStructure> SmbiosGetStructure(const SmbiosTable& Table, EFI_SMBIOS_HANDLE Handle);

struct SMBIOS_STATISTICS_ROW {
  UINT16 Index;  // from 1
  EFI_SMBIOS_TYPE Type;
  EFI_SMBIOS_HANDLE Handle;
  UINT16 Offset;  // wraps in a larger table
  UINT16 Length;  // with the strings
};

// `Count` rows. Those for which the table has no structure are zero.
Result<Vector<SMBIOS_STATISTICS_ROW>> SmbiosBuildStatistics(const SmbiosTable& Table);

}  // namespace shell::smbios
