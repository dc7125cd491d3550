#include "pcd_store/database.h"

#include "base/debug.h"
#include "firmware/file_guids.h"
#include "firmware/hob.h"
#include "firmware/section.h"

namespace {

Result<Buffer> LocateDxePcdImage() { return ReadOwnFileSection({gPcdStoreImageGuid, EFI_SECTION_RAW}); }

EFI_STATUS PcdNextExToken(const PcdImage& Image, const EFI_GUID& Space, UINTN& Number) {
  std::optional<UINTN> Row = Image.FindExRow(Space, Number == 0 ? std::nullopt : std::optional(Number));
  if (Row && Number != 0) {
    Row = Image.FindExRow(Space, std::nullopt, *Row + 1);
    Number = 0;
  }
  if (!Row) {
    return EFI_NOT_FOUND;
  }
  Number = Image.ExMap()[*Row].SpaceTokenNumber;
  return EFI_SUCCESS;
}

auto SameGuidAs(const EFI_GUID& Guid) {
  return [&Guid](const EFI_GUID* Candidate) { return *Candidate == Guid; };
}

}  // namespace

EFI_STATUS PcdDatabase::BuildPcdDatabase() {
  TRY(LoadDxeImage());
  TRY(AdoptPeiImage());
  return CollectDistinctTokenSpaces();
}

EFI_STATUS PcdDatabase::LoadDxeImage() {
  const Buffer Section = TRY(LocateDxePcdImage());
  const PCD_DATABASE_HEADER Header = TRY(PcdImage::CheckHeader(Section));
  mDxeBytes = TRY(Buffer::OfSize(UINTN{Header.ImageLength} + Header.ZeroFillLength));
  CopyBytes(mDxeBytes, ByteSpan(Section).first(Header.ImageLength));
  mDxeDb = TRY(PcdImage::Parse(mDxeBytes));
  mCurrentSkuId = Header.CurrentSkuId;
  return EFI_SUCCESS;
}

EFI_STATUS PcdDatabase::AdoptPeiImage() {
  if (const std::optional<Hob> HandedOver = FindFirstGuidHob(gPcdPeiDatabaseHobGuid)) {
    mPeiDb = TRY(PcdImage::Parse(HandedOver->GuidData()));
    mCurrentSkuId = mPeiDb.Header().CurrentSkuId;
  }
  return EFI_SUCCESS;
}

EFI_STATUS PcdDatabase::CollectDistinctTokenSpaces() {
  for (const PcdImage* Image : Images()) {
    for (UINTN Row = 0; Row < Image->ExMap().size(); ++Row) {
      const EFI_GUID* Space = TRY(Image->GuidAt(Image->ExMap()[Row].GuidIndex));
      if (FindIf(mTokenSpaceCache, SameGuidAs(*Space)) == nullptr) {
        TRY(mTokenSpaceCache.Append(Space));
      }
    }
  }
  return EFI_SUCCESS;
}

Result<PcdDatabase::Place> PcdDatabase::PlaceOf(UINTN TokenNumber) const {
  if (TokenNumber == 0 || TokenNumber > TokenCount()) {
    return Failure(EFI_NOT_FOUND);
  }
  const UINTN Index = TokenNumber - 1;
  return Index < mPeiDb.TokenCount() ? Place{&mPeiDb, Index} : Place{&mDxeDb, Index - mPeiDb.TokenCount()};
}

bool PcdDatabase::IsPlainToken(UINTN TokenNumber) const {
  const Result<Place> Found = PlaceOf(TokenNumber);
  return Found && Found->Index < Found->Image->PlainTokenCount();
}

Result<UINTN> PcdDatabase::FindInSpace(const EFI_GUID& Space, std::optional<UINTN> Number) const {
  for (const PcdImage* Image : Images()) {
    if (const std::optional<UINTN> Row = Image->FindExRow(Space, Number)) {
      return Image->ExMap()[*Row].TokenNumber;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<UINTN> PcdDatabase::PcdExTokenToLocal(const EFI_GUID* Space, UINTN Number) const {
  const UINTN TokenNumber = Space != nullptr ? TRY(FindInSpace(*Space, Number)) : Number;
  TRY(PlaceOf(TokenNumber));
  return TokenNumber;
}

Result<PcdToken> PcdDatabase::PcdLocalTokenOf(UINTN TokenNumber) const {
  const auto [Image, Index] = TRY(PlaceOf(TokenNumber));
  return PcdToken::Resolve(*Image, Index, mCurrentSkuId);
}

void PcdDatabase::SelectSku(UINT64 SkuId) {
  if (!mDxeDb.Skus().IndexOf(SkuId)) {
    PrintDebugMessage(DEBUG_INFO, "PcdStore - Invalid input SkuId, the default SKU Id will be used.\n");
    SkuId = PcdDefaultSku;
  }
  mCurrentSkuId = SkuId;
}

EFI_STATUS PcdDatabase::NextPlainToken(UINTN& TokenNumber) const {
  if (TokenNumber != 0 && !IsPlainToken(TokenNumber)) {
    return EFI_NOT_FOUND;
  }
  const UINTN Next = TokenNumber == mPeiDb.PlainTokenCount() ? mPeiDb.TokenCount() + 1 : TokenNumber + 1;
  TokenNumber = IsPlainToken(Next) ? Next : 0;
  return TokenNumber != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

// The end of a space in the first image leaves 0, from which the second image starts.
EFI_STATUS PcdDatabase::NextTokenInSpace(const EFI_GUID& Space, UINTN& Number) const {
  return IsError(PcdNextExToken(mPeiDb, Space, Number)) ? PcdNextExToken(mDxeDb, Space, Number) : EFI_SUCCESS;
}

EFI_STATUS PcdDatabase::NextTokenSpace(const EFI_GUID*& Space) const {
  const auto* Next = mTokenSpaceCache.begin();
  if (Space != nullptr) {
    const auto* Current = FindIf(mTokenSpaceCache, SameGuidAs(*Space));
    if (Current == nullptr) {
      return EFI_NOT_FOUND;
    }
    Next = Current + 1;
  }
  Space = Next != mTokenSpaceCache.end() ? *Next : nullptr;
  return Space != nullptr ? EFI_SUCCESS : EFI_NOT_FOUND;
}

Result<CHAR8*> PcdDatabase::NameOf(UINTN TokenNumber, bool OnlyTokenSpaceName) const {
  const auto [Image, Index] = TRY(PlaceOf(TokenNumber));
  std::optional<AsciiString> Name = TRY(PcdTokenName(*Image, Index, OnlyTokenSpaceName));
  return Name ? Name->Release() : nullptr;
}

Result<EFI_PCD_INFO> PcdDatabase::InfoOf(const EFI_GUID* Space, UINTN Number) const {
  if (Number == 0) {
    CHAR8* Name = Space != nullptr ? TRY(NameOf(TRY(FindInSpace(*Space, std::nullopt)), true)) : nullptr;
    return EFI_PCD_INFO{EFI_PCD_TYPE_8, 0, Name};
  }
  if (Space == nullptr && !IsPlainToken(Number)) {
    return Failure(EFI_NOT_FOUND);
  }
  const UINTN TokenNumber = TRY(PcdExTokenToLocal(Space, Number));
  const PcdToken Token = TRY(PcdLocalTokenOf(TokenNumber));
  return EFI_PCD_INFO{Token.Type(), Token.Size(), TRY(NameOf(TokenNumber, false))};
}
