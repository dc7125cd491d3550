#include "pcd_store/token.h"

namespace {

constexpr UINT32 PcdVpdBaseAddress = 0;
constexpr UINT32 KindBits = PCD_KIND_STRING | PCD_KIND_VPD | PCD_KIND_HII;

// 0 for a buffer.
constexpr UINTN FixedSizeOf(UINT32 Word) { return (Word & PCD_SIZE_BITS) >> PCD_SIZE_SHIFT; }

Result<EFI_PCD_TYPE> PcdTokenType(UINT32 Word) {
  switch (FixedSizeOf(Word)) {
    case 0: return EFI_PCD_TYPE_PTR;
    case sizeof(UINT8): return (Word & PCD_BOOLEAN_FLAG) != 0 ? EFI_PCD_TYPE_BOOL : EFI_PCD_TYPE_8;
    case sizeof(UINT16): return EFI_PCD_TYPE_16;
    case sizeof(UINT32): return EFI_PCD_TYPE_32;
    case sizeof(UINT64): return EFI_PCD_TYPE_64;
    default: return Failure(EFI_NOT_FOUND);
  }
}

// A token's entries, of which one without SKUs has a single one.
struct Entries {
  UINTN Offset;
  UINTN Count = 1;
  UINTN Current = 0;
};

// A SKU that the token does not list gets the default SKU's entry.
Result<Entries> PcdSkuEntryOf(const PcdImage& Image, UINT32 Word, UINT64 Sku) {
  if ((Word & PCD_KIND_SKU) == 0) {
    return Entries{Word & PCD_OFFSET_MASK};
  }
  const auto Head = TRY(Image.Read<SKU_TOKEN_HEAD>(Word & PCD_OFFSET_MASK));
  const SkuList Skus = TRY(Image.SkuListAt(Head.SkuListOffset));
  const UINTN Current = Skus.IndexOf(Sku).value_or(Skus.IndexOf(PcdDefaultSku).value_or(Skus.size()));
  return Entries{Head.EntriesOffset, Skus.size(), Current};
}

UINTN EntrySize(UINT32 Kind, UINTN MaxSize) {
  if ((Kind & PCD_KIND_HII) != 0) {
    return sizeof(HII_VARIABLE_HEAD);
  }
  return Kind != 0 ? sizeof(UINT32) : MaxSize;
}

// The position of a buffer token's maximum size in the size table. Product data has one size for all SKUs.
Result<UINTN> PcdSizeTableIndex(const PcdImage& Image, UINTN TokenIndex) {
  UINTN Position = 0;
  for (UINTN Index = 0; Index < TokenIndex; ++Index) {
    if (const UINT32 Word = Image.Words()[Index]; FixedSizeOf(Word) == 0) {
      Position += 1 + ((Word & PCD_KIND_VPD) != 0 ? 1 : TRY(PcdSkuEntryOf(Image, Word, PcdDefaultSku)).Count);
    }
  }
  return Position;
}

Result<VariableField> FieldOf(const PcdImage& Image, const HII_VARIABLE_HEAD& Head) {
  return VariableField{.Name = TRY(TRY(Image.PoolFrom(Head.NameOffset)).ReadString16()),
                       .Vendor = TRY(Image.GuidAt(Head.GuidIndex)),
                       .Offset = Head.VariableOffset,
                       .Attributes = Head.VariableAttributes,
                       .ReadOnly = (Head.LockFlags & Head.ReadOnly) != 0};
}

}  // namespace

Result<PcdToken> PcdToken::Resolve(const PcdImage& Image, UINTN Index, UINT64 Sku) {
  const UINT32 Word = Image.Words()[Index];
  const Entries Listed = TRY(PcdSkuEntryOf(Image, Word, Sku));
  if (Listed.Current == Listed.Count) {
    return Failure(EFI_NOT_FOUND);
  }

  PcdToken Token;
  Token.mType = TRY(PcdTokenType(Word));
  UINTN MaxSize = FixedSizeOf(Word);
  if (Token.IsBuffer()) {
    const UINTN Sizes = Image.Header().SizeListOffset + TRY(PcdSizeTableIndex(Image, Index)) * sizeof(UINT16);
    MaxSize = TRY(Image.Read<UINT16>(Sizes));
    if ((Word & PCD_KIND_VPD) == 0) {
      Token.mSizeEntry = TRY(Image.At(Sizes + (1 + Listed.Current) * sizeof(UINT16), sizeof(UINT16)));
    }
  }
  const UINT32 Kind = Word & KindBits;
  TRY(Token.Locate(Image, Kind, Listed.Offset + Listed.Current * EntrySize(Kind, MaxSize), MaxSize));
  if (Token.Size() > MaxSize) {
    return Failure(EFI_NOT_FOUND);
  }
  return Token;
}

// Follows the heads that the kind calls for, from the entry at Offset to the value.
EFI_STATUS PcdToken::Locate(const PcdImage& Image, UINT32 Kind, UINTN Offset, UINTN MaxSize) {
  if ((Kind & PCD_KIND_VPD) != 0) {
    const UINT32 Address = PcdVpdBaseAddress + TRY(Image.Read<UINT32>(Offset));
    mRoom = MutableBytesAt(reinterpret_cast<void*>(UINTN{Address}), MaxSize);
    mIsProductData = true;
    return Kind == PCD_KIND_VPD ? EFI_SUCCESS : EFI_NOT_FOUND;
  }
  if ((Kind & PCD_KIND_HII) != 0) {
    const auto Head = TRY(Image.Read<HII_VARIABLE_HEAD>(Offset));
    mVariable = TRY(FieldOf(Image, Head));
    Offset = Head.DefaultOffset;
  }
  if ((Kind & PCD_KIND_STRING) != 0) {
    Offset = UINTN{Image.Header().StringPoolOffset} + TRY(Image.Read<UINT32>(Offset));
  }
  mRoom = TRY(Image.At(Offset, MaxSize));
  return EFI_SUCCESS;
}

Result<std::optional<AsciiString>> PcdTokenName(const PcdImage& Image, UINTN Index, bool OnlyTokenSpaceName) {
  if (Index >= Image.Names().size()) {
    return std::nullopt;
  }
  const PCD_NAME_ENTRY Entry = Image.Names()[Index];
  const std::string_view Space = TRY(TRY(Image.PoolFrom(Entry.TokenSpaceNameOffset)).ReadString8());
  if (OnlyTokenSpaceName) {
    return TRY(AsciiString::Copy(Space));
  }
  const std::string_view Token = TRY(TRY(Image.PoolFrom(Entry.TokenNameOffset)).ReadString8());
  return TRY(AsciiString::Join({Space, ".", Token}));
}
