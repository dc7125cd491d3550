#include "hii/string_package.h"

namespace {

// As UCS-2 with its terminator. A run at a time, since a shell unpacks some thousand strings as it starts,
// and a pool block for each would cost more than the copying.
void WriteWidened(ByteWriter& Blob, std::string_view Text) {
  std::array<CHAR16, 64> Run;
  while (!Text.empty()) {
    const UINTN Count = std::min(Text.size(), Run.size());
    std::ranges::copy(Text.substr(0, Count), Run.begin());
    Blob.WriteBytes(BytesOf(std::span(Run).first(Count)));
    Text.remove_prefix(Count);
  }
  Blob.Write<CHAR16>(0);
}

}  // namespace

Result<UINTN> UnpackStringBlocks(ByteReader& Blocks, ByteWriter& Blob) {
  // The first string, 1, is the name of the language.
  for (UINTN Id = 1;;) {
    const UINT8 Block = TRY(Blocks.Read<UINT8>());
    if (Block == EFI_HII_SIBT_END) {
      return Id;
    }
    if (Block == EFI_HII_SIBT_SKIP2) {
      const auto Count = TRY(Blocks.Read<UINT16>());
      Blob.Write(Block).Write(Count);
      Id += Count;
      continue;
    }
    ++Id;
    if (Block == EFI_HII_SIBT_STRING_UCS2) {
      Blob.Write(Block).WriteBytes(TRY(Blocks.ReadString16()).Bytes()).Write<CHAR16>(0);
    } else if (Block == EFI_HII_SIBT_STRING_SCSU) {
      // The packed writer uses it only for bytes that stand for themselves.
      Blob.Write(EFI_HII_SIBT_STRING_UCS2);
      WriteWidened(Blob, TRY(Blocks.ReadString8()));
    } else {
      return Failure(EFI_INVALID_PARAMETER);
    }
  }
}

Result<Buffer> UnpackStringPackages(ByteSpan Packed) {
  ByteReader Packages(Packed);
  ByteWriter Blob;
  Blob.WriteBytes(TRY(Packages.Take(sizeof(UINT32))));
  while (!Packages.AtEnd()) {
    const UINTN Start = Blob.size();
    Blob.WriteBytes(TRY(Packages.Take(TRY(Packages.Peek<EFI_HII_STRING_PACKAGE_HDR>()).StringInfoOffset)));
    TRY(UnpackStringBlocks(Packages, Blob));
    Blob.Write(EFI_HII_SIBT_END);
    Blob.Patch(Start, EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_STRINGS, Blob.size() - Start));
  }
  Blob.Patch(0, static_cast<UINT32>(Blob.size()));
  return Blob.Finish();
}
