#include "firmware/smbios_table.h"

#include <algorithm>

#include "base/services.h"
#include "uefi/system_descriptions.h"

namespace {

template <typename EntryPoint>
Result<EntryPoint> Find(const EFI_GUID& Guid) {
  const void* Found = TRY(FindConfigurationTableByGuid(Guid));
  if (Found == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return LoadUnaligned<EntryPoint>(Found);
}

ByteSpan MemoryAt(UINTN Address, UINTN Size) {
  return Address == 0 ? ByteSpan() : BytesAt(reinterpret_cast<const void*>(Address), Size);
}

}  // namespace

Result<SMBIOS_TABLE_ENTRY_POINT> FindSmbiosEntryPoint() {
  return Find<SMBIOS_TABLE_ENTRY_POINT>(SMBIOS_TABLE_GUID);
}

Result<SMBIOS_TABLE_3_0_ENTRY_POINT> FindSmbios3EntryPoint() {
  return Find<SMBIOS_TABLE_3_0_ENTRY_POINT>(SMBIOS3_TABLE_GUID);
}

ByteSpan StructuresOf(const SMBIOS_TABLE_ENTRY_POINT& EntryPoint) {
  return MemoryAt(EntryPoint.TableAddress, EntryPoint.TableLength);
}

ByteSpan StructuresOf(const SMBIOS_TABLE_3_0_ENTRY_POINT& EntryPoint) {
  return MemoryAt(EntryPoint.TableAddress, EntryPoint.TableMaximumSize);
}

Result<SmbiosStructure> SmbiosStructure::Take(ByteReader& Table) {
  const auto Header = TRY(Table.Peek<EFI_SMBIOS_TABLE_HEADER>());
  if (Header.Length < sizeof(Header) || Header.Length > Table.Remaining()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const ByteSpan Rest = Table.Rest();
  const auto End = std::ranges::search_n(Rest.subspan(Header.Length), 2, UINT8{0});
  if (End.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return SmbiosStructure{Header, TRY(Table.Take(End.end() - Rest.begin()))};
}
