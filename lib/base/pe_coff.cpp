#include "base/pe_coff.h"

#include "base/byte_reader.h"
#include "uefi/pe_coff.h"

namespace {

struct DebugDirectory {
  EFI_IMAGE_DATA_DIRECTORY Place;
  UINTN EntriesOffset;
  UINTN Adjustment;  // from an address in the image to an offset in memory, modulo 2^64
};

Result<DebugDirectory> FindInTeImage(ByteSpan Image, UINTN HeaderOffset) {
  const auto Header = TRY(ReadAt<EFI_TE_IMAGE_HEADER>(Image, HeaderOffset));
  const EFI_IMAGE_DATA_DIRECTORY Place = Header.DataDirectory[EFI_TE_IMAGE_DIRECTORY_ENTRY_DEBUG];
  if (Place.VirtualAddress == 0) {
    return Failure(EFI_NOT_FOUND);
  }
  const UINTN Adjustment = sizeof(Header) - Header.StrippedSize;
  return DebugDirectory{Place, HeaderOffset + Place.VirtualAddress + Adjustment, Adjustment};
}

template <typename Headers>
Result<DebugDirectory> FindInOptionalHeader(ByteSpan Image, UINTN HeaderOffset) {
  ByteReader Reader(Image);
  TRY(Reader.Skip(HeaderOffset + offsetof(Headers, OptionalHeader.NumberOfRvaAndSizes)));
  if (TRY(Reader.Read<UINT32>()) <= EFI_IMAGE_DIRECTORY_ENTRY_DEBUG) {
    return Failure(EFI_NOT_FOUND);
  }
  TRY(Reader.Skip(EFI_IMAGE_DIRECTORY_ENTRY_DEBUG * sizeof(EFI_IMAGE_DATA_DIRECTORY)));
  const auto Place = TRY(Reader.Read<EFI_IMAGE_DATA_DIRECTORY>());
  return DebugDirectory{Place, Place.VirtualAddress, 0};
}

Result<DebugDirectory> FindInPeImage(ByteSpan Image, UINTN HeaderOffset) {
  ByteReader Reader(Image);
  TRY(Reader.Skip(HeaderOffset));
  if (TRY(Reader.Read<UINT32>()) != EFI_IMAGE_NT_SIGNATURE) {
    return Failure(EFI_UNSUPPORTED);
  }
  const UINT16 Machine = TRY(Reader.Read<EFI_IMAGE_FILE_HEADER>()).Machine;
  const UINT16 Magic = TRY(Reader.Read<UINT16>());

  // Some linkers wrote the wrong magic, so for the older machines the machine decides.
  const bool Always64Bit = Machine == EFI_IMAGE_MACHINE_IA64 || Machine == EFI_IMAGE_MACHINE_X64;
  if (Machine == EFI_IMAGE_MACHINE_IA32 || (!Always64Bit && Magic == EFI_IMAGE_NT_OPTIONAL_HDR32_MAGIC)) {
    return FindInOptionalHeader<EFI_IMAGE_NT_HEADERS32>(Image, HeaderOffset);
  }
  if (Magic == EFI_IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    return FindInOptionalHeader<EFI_IMAGE_NT_HEADERS64>(Image, HeaderOffset);
  }
  return Failure(EFI_UNSUPPORTED);
}

Result<DebugDirectory> FindDebugDirectory(ByteSpan Image) {
  const bool HasDosHeader = TRY(ReadAt<UINT16>(Image)) == EFI_IMAGE_DOS_SIGNATURE;
  const UINTN HeaderOffset =
      HasDosHeader ? TRY(ReadAt<UINT16>(Image, offsetof(EFI_IMAGE_DOS_HEADER, e_lfanew))) : 0;
  const bool Terse = TRY(ReadAt<UINT16>(Image, HeaderOffset)) == EFI_TE_IMAGE_HEADER_SIGNATURE;
  return Terse ? FindInTeImage(Image, HeaderOffset) : FindInPeImage(Image, HeaderOffset);
}

Result<AsciiZStringView> NameInCodeView(ByteSpan Image, UINTN Offset) {
  ByteReader Reader(Image);
  TRY(Reader.Skip(Offset));
  switch (TRY(Reader.Peek<UINT32>())) {
    case EFI_IMAGE_DEBUG_CODEVIEW_NB10_ENTRY::Magic:
      TRY(Reader.Skip(sizeof(EFI_IMAGE_DEBUG_CODEVIEW_NB10_ENTRY)));
      break;
    case EFI_IMAGE_DEBUG_CODEVIEW_RSDS_ENTRY::Magic:
      TRY(Reader.Skip(sizeof(EFI_IMAGE_DEBUG_CODEVIEW_RSDS_ENTRY)));
      break;
    case EFI_IMAGE_DEBUG_CODEVIEW_MTOC_ENTRY::Magic:
      TRY(Reader.Skip(sizeof(EFI_IMAGE_DEBUG_CODEVIEW_MTOC_ENTRY)));
      break;
    default: return Failure(EFI_UNSUPPORTED);
  }
  return Reader.ReadString8();
}

}  // namespace

Result<AsciiZStringView> GetPeCoffDebugFileName(ByteSpan Image) {
  const DebugDirectory Directory = TRY(FindDebugDirectory(Image));
  for (UINTN Offset = 0; Offset < Directory.Place.Size; Offset += sizeof(EFI_IMAGE_DEBUG_DIRECTORY_ENTRY)) {
    const auto Entry = TRY(ReadAt<EFI_IMAGE_DEBUG_DIRECTORY_ENTRY>(Image, Directory.EntriesOffset + Offset));
    if (Entry.Type == EFI_IMAGE_DEBUG_TYPE_CODEVIEW && Entry.SizeOfData != 0) {
      if (const auto Name = NameInCodeView(Image, Entry.RVA + Directory.Adjustment)) {
        return Name;
      }
    }
  }
  return Failure(EFI_NOT_FOUND);
}
