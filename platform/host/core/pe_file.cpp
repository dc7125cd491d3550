/*
 * Checks a PE32+ image and copies its headers and sections to the offsets they have in memory.
 * Parse reads headers through Read and copies ranges through Map, both of which test the bounds,
 * and picks up the shared object's name from its section on the way.
 */
#include "host/core/pe_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "uefi/pe_coff.h"

namespace host {
namespace {

constexpr std::array<CHAR8, 8> NativeSection{".native"};
constexpr UINT32 LargestImage = 64 << 20;

template <class T>
std::optional<T> Read(std::span<const UINT8> File, UINTN Offset) {
  if (Offset + sizeof(T) > File.size()) {
    return std::nullopt;
  }
  T Value;
  std::memcpy(&Value, &File[Offset], sizeof(T));
  return Value;
}

bool Map(std::span<const UINT8> File, UINTN From, std::span<UINT8> Mapped, UINTN To, UINTN Size) {
  if (From + Size > File.size() || To + Size > Mapped.size()) {
    return false;
  }
  std::copy_n(File.data() + From, Size, Mapped.data() + To);
  return true;
}

bool IsSupported(const EFI_IMAGE_NT_HEADERS64& Headers) {
  const EFI_IMAGE_OPTIONAL_HEADER64& Optional = Headers.OptionalHeader;
  return Headers.FileHeader.Machine == EFI_IMAGE_MACHINE_AARCH64 &&
         Optional.Magic == EFI_IMAGE_NT_OPTIONAL_HDR64_MAGIC && Optional.SizeOfImage <= LargestImage &&
         Optional.Subsystem >= EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION &&
         Optional.Subsystem <= EFI_IMAGE_SUBSYSTEM_EFI_RUNTIME_DRIVER;
}

}  // namespace

Result<PeFile> PeFile::Parse(std::span<const UINT8> File) {
  const auto Dos = Read<EFI_IMAGE_DOS_HEADER>(File, 0);
  const auto Headers = Dos ? Read<EFI_IMAGE_NT_HEADERS64>(File, Dos->e_lfanew) : std::nullopt;
  // If the DOS header did not fit, Headers is empty too, so the first test keeps Dos from being
  // dereferenced.
  if (!Headers || Dos->e_magic != EFI_IMAGE_DOS_SIGNATURE || Headers->Signature != EFI_IMAGE_NT_SIGNATURE) {
    return Failure(EFI_LOAD_ERROR);
  }
  if (!IsSupported(*Headers)) {
    return Failure(EFI_UNSUPPORTED);
  }
  const EFI_IMAGE_OPTIONAL_HEADER64& Optional = Headers->OptionalHeader;
  // The buffer starts zeroed, so what no section fills reads as zero. IsSupported has already
  // capped its size at 64 MiB.
  PeFile Image{Optional.Subsystem, std::vector<UINT8>(Optional.SizeOfImage)};
  if (!Map(File, 0, Image.Mapped, 0, Optional.SizeOfHeaders)) {
    return Failure(EFI_LOAD_ERROR);
  }

  // With e_lfanew 0x80 and an optional header of 240 bytes, the section table starts at 0x80 + 24
  // + 240 = 0x188.
  const UINTN Table = Dos->e_lfanew + offsetof(EFI_IMAGE_NT_HEADERS64, OptionalHeader) +
                      Headers->FileHeader.SizeOfOptionalHeader;
  for (UINTN Index = 0; Index < Headers->FileHeader.NumberOfSections; ++Index) {
    const auto Section =
        Read<EFI_IMAGE_SECTION_HEADER>(File, Table + Index * sizeof(EFI_IMAGE_SECTION_HEADER));
    // Raw data may be padded, or shorter than the section in memory: raw 0x200 and virtual 0x123
    // copy 0x123 bytes, while raw 0x200 and virtual 0x1000 copy 0x200 and leave zeros behind them.
    const UINTN Size = Section ? std::min(Section->SizeOfRawData, Section->VirtualSize) : 0;
    if (!Section || !Map(File, Section->PointerToRawData, Image.Mapped, Section->VirtualAddress, Size)) {
      return Failure(EFI_LOAD_ERROR);
    }
    if (Section->Name == NativeSection) {
      const std::span Text = File.subspan(Section->PointerToRawData, Size);
      // The name ends at the first zero byte, or with the section if there is none.
      Image.NativeName.assign(Text.begin(), std::ranges::find(Text, 0));
    }
  }
  if (Image.NativeName.empty()) {
    return Failure(EFI_UNSUPPORTED);
  }
  return Image;
}

}  // namespace host
