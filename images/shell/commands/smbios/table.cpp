#include "shell/commands/smbios/table.h"

namespace shell::smbios {

Result<SmbiosTable> SmbiosMeasureTable(const SMBIOS_TABLE_ENTRY_POINT& Entry) {
  if (Entry.AnchorString != Entry.Anchor) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const SmbiosTable Table{StructuresOf(Entry), Entry.NumberOfSmbiosStructures};
  ByteReader Rest(Table.Structures);
  for (UINTN Index = 0; Index < Table.Count && !Rest.AtEnd(); ++Index) {
    TRY(StatusOf(SmbiosStructure::Take(Rest)));
  }
  return Table;
}

Result<SmbiosTable> SmbiosMeasureTable(const SMBIOS_TABLE_3_0_ENTRY_POINT& Entry) {
  if (Entry.AnchorString != Entry.Anchor) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const ByteSpan Room = StructuresOf(Entry);
  ByteReader Rest(Room);
  UINTN Count = 1;
  while (TRY(SmbiosStructure::Take(Rest)).Header.Type != SMBIOS_TYPE_END_OF_TABLE) {
    ++Count;
  }
  return SmbiosTable{Room.first(Rest.Position()), Count};
}

Result<SmbiosStructure> SmbiosGetStructure(const SmbiosTable& Table, EFI_SMBIOS_HANDLE Handle) {
  constexpr EFI_SMBIOS_HANDLE NoHandle = 0xFFFF;
  ByteReader Rest(Table.Structures);
  while (const Result<SmbiosStructure> Next = SmbiosStructure::Take(Rest)) {
    if (Next->Header.Handle == Handle && Handle != NoHandle) {
      return Next;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<Vector<SMBIOS_STATISTICS_ROW>> SmbiosBuildStatistics(const SmbiosTable& Table) {
  Vector<SMBIOS_STATISTICS_ROW> Rows;
  TRY(Rows.Resize(Table.Count));
  ByteReader Rest(Table.Structures);
  UINT16 Index = 0;
  for (SMBIOS_STATISTICS_ROW& Row : Rows) {
    const auto Offset = static_cast<UINT16>(Rest.Position());
    if (const Result<SmbiosStructure> Next = SmbiosStructure::Take(Rest)) {
      Row = {++Index, Next->Header.Type, Next->Header.Handle, Offset,
             static_cast<UINT16>(Next->Bytes.size())};
    }
  }
  return Rows;
}

}  // namespace shell::smbios
