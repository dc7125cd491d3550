// Finding and walking the firmware's SMBIOS tables, never past their ends.
//
//   ByteReader Table(StructuresOf(TRY(FindSmbios3EntryPoint())));
//   while (const Result<SmbiosStructure> Next = SmbiosStructure::Take(Table)) { ... }
#pragma once

#include "base/byte_reader.h"
#include "uefi/smbios.h"

// A copy of the entry point as the firmware has it, unchecked; or EFI_NOT_FOUND.
Result<SMBIOS_TABLE_ENTRY_POINT> FindSmbiosEntryPoint();
Result<SMBIOS_TABLE_3_0_ENTRY_POINT> FindSmbios3EntryPoint();

// The memory in which the structures lie. A 3.x table may end earlier, with its end-of-table structure.
ByteSpan StructuresOf(const SMBIOS_TABLE_ENTRY_POINT& EntryPoint);
ByteSpan StructuresOf(const SMBIOS_TABLE_3_0_ENTRY_POINT& EntryPoint);

struct SmbiosStructure {
  // Fails, and consumes nothing, if the structure is shorter than its header or does not end in the table.
  static Result<SmbiosStructure> Take(ByteReader& Table);

  ByteSpan Fields() const { return Bytes.first(Header.Length); }
  ByteSpan Strings() const { return Bytes.subspan(Header.Length); }  // ends in two zero bytes

  EFI_SMBIOS_TABLE_HEADER Header;
  ByteSpan Bytes;
};
