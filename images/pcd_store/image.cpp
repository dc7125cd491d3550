#include "pcd_store/image.h"

const EFI_GUID* ScanGuidInBuffer(std::span<const EFI_GUID> Guids, const EFI_GUID& Guid) {
  const auto Found = std::ranges::find(Guids, Guid);
  return Found != Guids.end() ? &*Found : nullptr;
}

Result<PCD_DATABASE_HEADER> PcdImage::CheckHeader(ByteSpan Stored) {
  const auto Header = TRY(ReadAt<PCD_DATABASE_HEADER>(Stored));
  if (Header.Signature != gPcdImageSignatureGuid || Header.Version != PcdImageVersion ||
      Header.ImageLength < sizeof(Header) || Header.ImageLength > Stored.size()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Header;
}

Result<PcdImage> PcdImage::Parse(MutableByteSpan Bytes) {
  const PCD_DATABASE_HEADER Header = TRY(CheckHeader(Bytes));
  // Callers are given pointers into the GUID table, so it must be aligned.
  if (Header.ExMapCount > Header.TokenCount ||
      (Header.GuidCount != 0 && Header.GuidListOffset % alignof(EFI_GUID) != 0)) {
    return Failure(EFI_NOT_FOUND);
  }

  PcdImage Image;
  Image.mBytes = Bytes;
  Image.mHeader = Header;
  Image.mWords = TRY(Image.TableAt<UINT32>(Header.TokenTableOffset, Header.TokenCount));
  Image.mExMap = TRY(Image.TableAt<EX_TOKEN_MAP_ENTRY>(Header.ExMapOffset, Header.ExMapCount));
  const ByteSpan Guids = TRY(Image.At(Header.GuidListOffset, Header.GuidCount * sizeof(EFI_GUID)));
  Image.mGuids = {reinterpret_cast<const EFI_GUID*>(Guids.data()), Header.GuidCount};
  Image.mSkus = TRY(Image.SkuListAt(Header.SkuListOffset));
  if (Header.NameListOffset != 0) {
    Image.mNames = TRY(Image.TableAt<PCD_NAME_ENTRY>(Header.NameListOffset, Header.TokenCount));
  }
  TRY(Image.At(Header.StringPoolOffset, 0));
  TRY(Image.At(Header.SizeListOffset, 0));
  if (Image.mExMap.IndexWhere([&](EX_TOKEN_MAP_ENTRY Row) { return Row.GuidIndex >= Header.GuidCount; })) {
    return Failure(EFI_NOT_FOUND);
  }
  return Image;
}

template <typename Row>
Result<PackedTable<Row>> PcdImage::TableAt(UINTN Offset, UINTN Count) const {
  if (Count > mBytes.size() / sizeof(Row)) {
    return Failure(EFI_NOT_FOUND);
  }
  return PackedTable<Row>(TRY(At(Offset, Count * sizeof(Row))));
}

Result<MutableByteSpan> PcdImage::At(UINTN Offset, UINTN Size) const {
  if (!SliceAt(mBytes, Offset, Size)) {
    return Failure(EFI_NOT_FOUND);
  }
  return mBytes.subspan(Offset, Size);
}

Result<const EFI_GUID*> PcdImage::GuidAt(UINTN Index) const {
  if (Index >= mGuids.size()) {
    return Failure(EFI_NOT_FOUND);
  }
  return &mGuids[Index];
}

Result<SkuList> PcdImage::SkuListAt(UINTN Offset) const {
  return TableAt<UINT64>(Offset + sizeof(UINT64), TRY(Read<UINT64>(Offset)));
}

Result<ByteReader> PcdImage::PoolFrom(UINTN Offset) const {
  ByteReader Pool(mBytes, EFI_NOT_FOUND);
  TRY(Pool.Skip(mHeader.StringPoolOffset + Offset));
  return Pool;
}

std::optional<UINTN> PcdImage::FindExRow(const EFI_GUID& Space, std::optional<UINTN> SpaceTokenNumber,
                                         UINTN Start) const {
  const EFI_GUID* Listed = ScanGuidInBuffer(mGuids, Space);
  const auto Matches = [&](EX_TOKEN_MAP_ENTRY Row) {
    return &mGuids[Row.GuidIndex] == Listed &&
           (!SpaceTokenNumber || Row.SpaceTokenNumber == *SpaceTokenNumber);
  };
  return mExMap.IndexWhere(Matches, Start);
}
