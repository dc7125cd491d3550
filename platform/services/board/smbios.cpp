#include "services/board/smbios.h"

#include "firmware/smbios_table.h"
#include "services/common/sole_protocol.h"

namespace services {
namespace {

constinit ByteSpan gStructures;

EFI_STATUS GetNext(const EFI_SMBIOS_PROTOCOL*, EFI_SMBIOS_HANDLE* Handle, const EFI_SMBIOS_TYPE* Type,
                   const EFI_SMBIOS_TABLE_HEADER** Record, EFI_HANDLE* Producer) {
  if (Handle == nullptr || Record == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  bool IsPastHandle = *Handle == SMBIOS_HANDLE_PI_RESERVED;
  ByteReader Table(gStructures);
  while (const Result<SmbiosStructure> Next = SmbiosStructure::Take(Table)) {
    if (Next->Header.Type == SMBIOS_TYPE_END_OF_TABLE) {
      break;
    }
    if (IsPastHandle && (Type == nullptr || *Type == Next->Header.Type)) {
      *Handle = Next->Header.Handle;
      *Record = reinterpret_cast<const EFI_SMBIOS_TABLE_HEADER*>(Next->Bytes.data());
      if (Producer != nullptr) {
        *Producer = nullptr;
      }
      return EFI_SUCCESS;
    }
    IsPastHandle |= Next->Header.Handle == *Handle;
  }
  *Handle = SMBIOS_HANDLE_PI_RESERVED;
  return EFI_NOT_FOUND;
}

constinit EFI_SMBIOS_PROTOCOL gProtocol{.GetNext = GetNext};
constinit SoleProtocol gInstalled(gProtocol);

template <typename EntryPoint>
EFI_STATUS Serve(const Result<EntryPoint>& Found) {
  if (!Found || Found->AnchorString != EntryPoint::Anchor) {
    return EFI_NOT_FOUND;
  }
  gStructures = StructuresOf(*Found);
  gProtocol.MajorVersion = Found->MajorVersion;
  gProtocol.MinorVersion = Found->MinorVersion;
  return StatusOf(gInstalled.Install(gImageHandle));
}

}  // namespace

EFI_STATUS InstallSmbiosProtocol() {
  const EFI_STATUS Status = Serve(FindSmbios3EntryPoint());
  return Status == EFI_NOT_FOUND ? Serve(FindSmbiosEntryPoint()) : Status;
}

}  // namespace services
