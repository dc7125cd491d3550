#include "services/firmware/pcd_builder.h"

#include "base/arithmetic.h"
#include "base/byte_writer.h"

namespace services {
namespace {

// 0 for a buffer.
constexpr UINT32 FixedSizeOf(EFI_PCD_TYPE Type) {
  constexpr std::array<UINT8, EFI_PCD_TYPE_PTR + 1> Sizes{1, 2, 4, 8, 1, 0};
  return Sizes[Type];
}

UINT32 Position(const ByteWriter& Writer) { return static_cast<UINT32>(Writer.size()); }

// Values and heads go straight into the image; the tables are gathered apart, and appended at the end.
class ImageBuilder {
public:
  explicit ImageBuilder(const PcdImagePlan& Plan) : mPlan(Plan) { mImage.Write(PCD_DATABASE_HEADER{}); }

  Result<Buffer> Build() {
    UINT16 Number = mPlan.FirstTokenNumber;
    for (const PcdTokenPlan& Token : mPlan.Tokens) {
      TRY(AddToken(Token, Number++));
    }
    return Finish();
  }

private:
  EFI_STATUS AddToken(const PcdTokenPlan& Token, UINT16 Number) {
    UINT32 Word = Token.Kind | FixedSizeOf(Token.Type) << PCD_SIZE_SHIFT;
    Word |= Token.Type == EFI_PCD_TYPE_BOOL ? PCD_BOOLEAN_FLAG : 0;
    Word |= Token.Variable ? PCD_KIND_HII : 0;
    const UINT32 Entries = TRY(WriteEntries(Token));
    mWords.Write(Word | (Token.Values.size() > 1 ? PCD_KIND_SKU | WriteSkuHead(Token, Entries) : Entries));

    if (Token.Type == EFI_PCD_TYPE_PTR) {
      AddSizes(Token);
    }
    if (Token.Space) {
      mExMap.Write(EX_TOKEN_MAP_ENTRY{Token.NumberInSpace, Number, TRY(GuidIndex(*Token.Space))});
    }
    if (HasNames()) {
      mNames.Write(PCD_NAME_ENTRY{PoolName(Token.SpaceName), PoolName(Token.Name)});
    }
    return EFI_SUCCESS;
  }

  // Gives the offset of the first entry.
  Result<UINT32> WriteEntries(const PcdTokenPlan& Token) {
    const UINT32 First = Position(mImage);
    if (!Token.Variable) {
      for (const PcdValue& Value : Token.Values) {
        WriteValue(Token, Value);
      }
      return First;
    }

    const PcdVariable& Variable = *Token.Variable;
    HII_VARIABLE_HEAD Head{.NameOffset = Position(mPool),
                           .GuidIndex = TRY(GuidIndex(Variable.Vendor)),
                           .VariableOffset = Variable.Offset,
                           .VariableAttributes = Variable.Attributes,
                           .LockFlags = Variable.ReadOnly ? HII_VARIABLE_HEAD::ReadOnly : UINT16{0}};
    mPool.WriteString16(Variable.Name);
    mImage.WriteZeros(Token.Values.size() * sizeof(Head));
    for (UINTN Offset = First; const PcdValue& Value : Token.Values) {
      Head.DefaultOffset = Position(mImage);
      WriteValue(Token, Value);
      mImage.Patch(std::exchange(Offset, Offset + sizeof(Head)), Head);
    }
    return First;
  }

  void WriteValue(const PcdTokenPlan& Token, const PcdValue& Value) {
    const bool InPool = Token.Kind == PCD_KIND_STRING;
    if (InPool) {
      mImage.Write(Position(mPool));
    }
    const UINTN Room = Token.Kind == PCD_KIND_VPD ? sizeof(UINT32) : FixedSizeOf(Token.Type) + Token.MaxSize;
    (InPool ? mPool : mImage).WriteBytes(Value.Bytes).WriteZeros(Room - Value.Bytes.size());
  }

  UINT32 WriteSkuHead(const PcdTokenPlan& Token, UINT32 Entries) {
    const UINT32 Head = Position(mImage);
    mImage.Write(SKU_TOKEN_HEAD{Entries, Head + UINT32{sizeof(SKU_TOKEN_HEAD)}})
        .Write<UINT64>(Token.Values.size());
    for (const PcdValue& Value : Token.Values) {
      mImage.Write(Value.Sku);
    }
    return Head;
  }

  void AddSizes(const PcdTokenPlan& Token) {
    mSizes.Write(Token.MaxSize);
    if (Token.Kind == PCD_KIND_VPD) {
      mSizes.Write(Token.MaxSize);
      return;
    }
    for (const PcdValue& Value : Token.Values) {
      mSizes.Write(static_cast<UINT16>(Value.Bytes.size()));
    }
  }

  Result<UINT16> GuidIndex(const EFI_GUID& Guid) {
    if (!Contains(mGuids, Guid)) {
      TRY(mGuids.Append(Guid));
    }
    return static_cast<UINT16>(std::ranges::find(mGuids, Guid) - mGuids.begin());
  }

  bool HasNames() const {
    return std::ranges::any_of(mPlan.Tokens, [](const PcdTokenPlan& Token) { return !Token.Name.empty(); });
  }

  UINT32 PoolName(std::string_view Name) {
    const UINT32 Offset = Position(mPool);
    mPool.WriteString8(Name);
    return Offset;
  }

  UINT32 AppendTable(ByteSpan Table) {
    mImage.WriteZeros(AlignUp(mImage.size(), sizeof(UINT64)) - mImage.size());
    const UINT32 Offset = Position(mImage);
    mImage.WriteBytes(Table);
    return Offset;
  }

  Result<Buffer> Finish() {
    ByteWriter Skus;
    Skus.Write<UINT64>(1 + mPlan.Skus.size()).Write(PcdDefaultSku).Write(std::span(mPlan.Skus));
    for (const ByteWriter* Table : {&mWords, &mExMap, &mSizes, &mNames, &mPool, &Skus}) {
      TRY(Table->Status());
    }
    PCD_DATABASE_HEADER Header{.Signature = gPcdImageSignatureGuid,
                               .Version = PcdImageVersion,
                               .CurrentSkuId = mPlan.CurrentSku,
                               .TokenTableOffset = AppendTable(mWords.Bytes()),
                               .ExMapOffset = AppendTable(mExMap.Bytes()),
                               .GuidListOffset = AppendTable(BytesOf(mGuids)),
                               .StringPoolOffset = AppendTable(mPool.Bytes()),
                               .SizeListOffset = AppendTable(mSizes.Bytes()),
                               .SkuListOffset = AppendTable(Skus.Bytes()),
                               .NameListOffset = HasNames() ? AppendTable(mNames.Bytes()) : 0,
                               .TokenCount = static_cast<UINT16>(mPlan.Tokens.size()),
                               .ExMapCount = static_cast<UINT16>(mExMap.size() / sizeof(EX_TOKEN_MAP_ENTRY)),
                               .GuidCount = static_cast<UINT16>(mGuids.size())};
    Header.ImageLength = Position(mImage);
    return mImage.Patch(0, Header).Finish();
  }

  const PcdImagePlan& mPlan;
  ByteWriter mImage;
  ByteWriter mWords;
  ByteWriter mExMap;
  ByteWriter mSizes;
  ByteWriter mNames;
  ByteWriter mPool;
  Vector<EFI_GUID> mGuids;
};

}  // namespace

Result<Buffer> BuildPcdImage(const PcdImagePlan& Plan) { return ImageBuilder(Plan).Build(); }

Result<Buffer> BuildPlatformPcdImage(bool TestKeyUsed) {
  return BuildPcdImage({.Tokens = {{EFI_PCD_TYPE_BOOL, {{.Bytes = {TestKeyUsed}}}}}});
}

}  // namespace services
