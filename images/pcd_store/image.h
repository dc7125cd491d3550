// One image of the database. Its header and its tables are checked when it is made; what a token's word
// leads to is checked when that is asked for.
#pragma once

#include <optional>

#include "base/byte_reader.h"
#include "firmware/pcd_image_format.h"

// The rows of a table, which need not be aligned.
template <typename Row>
class PackedTable {
public:
  constexpr PackedTable() = default;
  explicit PackedTable(ByteSpan Bytes) : mBytes(Bytes) {}

  UINTN size() const { return mBytes.size() / sizeof(Row); }
  Row operator[](UINTN Index) const { return *ReadAt<Row>(mBytes, Index * sizeof(Row)); }

  // The first row from Start on that the predicate accepts.
  template <typename Predicate>
  std::optional<UINTN> IndexWhere(Predicate Wanted, UINTN Start = 0) const {
    for (UINTN Index = Start; Index < size(); ++Index) {
      if (Wanted((*this)[Index])) {
        return Index;
      }
    }
    return std::nullopt;
  }

  std::optional<UINTN> IndexOf(const Row& Value) const {
    return IndexWhere([&](const Row& Candidate) { return Candidate == Value; });
  }

private:
  ByteSpan mBytes;
};

using SkuList = PackedTable<UINT64>;

// The first of Guids that equals Guid, or null.
const EFI_GUID* ScanGuidInBuffer(std::span<const EFI_GUID> Guids, const EFI_GUID& Guid);

// Whatever does not lie inside the image gives EFI_NOT_FOUND.
class PcdImage {
public:
  // An image without tokens.
  constexpr PcdImage() = default;

  // The header of an image of our format and version, all of whose stored length is there.
  static Result<PCD_DATABASE_HEADER> CheckHeader(ByteSpan Stored);

  // The image is used in place: values are written into Bytes.
  static Result<PcdImage> Parse(MutableByteSpan Bytes);

  const PCD_DATABASE_HEADER& Header() const { return mHeader; }
  UINTN TokenCount() const { return mHeader.TokenCount; }
  UINTN PlainTokenCount() const { return TokenCount() - mHeader.ExMapCount; }

  const PackedTable<UINT32>& Words() const { return mWords; }
  const PackedTable<EX_TOKEN_MAP_ENTRY>& ExMap() const { return mExMap; }
  const PackedTable<PCD_NAME_ENTRY>& Names() const { return mNames; }
  const SkuList& Skus() const { return mSkus; }

  Result<MutableByteSpan> At(UINTN Offset, UINTN Size) const;
  Result<const EFI_GUID*> GuidAt(UINTN Index) const;
  Result<SkuList> SkuListAt(UINTN Offset) const;

  template <typename T>
  Result<T> Read(UINTN Offset) const {
    return ReadAt<T>(TRY(At(Offset, sizeof(T))));
  }

  // What lies in the string pool from Offset on.
  Result<ByteReader> PoolFrom(UINTN Offset) const;

  // The first row of the ex-token map, from Start on, that is in this token space and has this number, if
  // one is given.
  std::optional<UINTN> FindExRow(const EFI_GUID& Space, std::optional<UINTN> SpaceTokenNumber,
                                 UINTN Start = 0) const;

private:
  template <typename Row>
  Result<PackedTable<Row>> TableAt(UINTN Offset, UINTN Count) const;

  MutableByteSpan mBytes;
  PCD_DATABASE_HEADER mHeader{};
  PackedTable<UINT32> mWords;
  PackedTable<EX_TOKEN_MAP_ENTRY> mExMap;
  std::span<const EFI_GUID> mGuids;
  PackedTable<PCD_NAME_ENTRY> mNames;
  SkuList mSkus;
};
