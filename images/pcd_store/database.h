// The two images joined into one database. Its tokens are numbered from 1: first those that the early boot
// phase handed over, then the driver's own. An unknown token gives EFI_NOT_FOUND.
#pragma once

#include "pcd_store/token.h"

class PcdDatabase {
public:
  constexpr PcdDatabase() = default;

  // Fails if an image is malformed, or if the driver's own is missing.
  EFI_STATUS BuildPcdDatabase();

  UINTN TokenCount() const { return mPeiDb.TokenCount() + mDxeDb.TokenCount(); }

  // Whether the token belongs to no token space.
  bool IsPlainToken(UINTN TokenNumber) const;

  // The number in the whole database of a token in this space; without a space, Number itself.
  Result<UINTN> PcdExTokenToLocal(const EFI_GUID* Space, UINTN Number) const;

  Result<PcdToken> PcdLocalTokenOf(UINTN TokenNumber) const;

  UINT64 CurrentSku() const { return mCurrentSkuId; }
  void SelectSku(UINT64 SkuId);

  // Each steps from 0, or null, to the first; from the last it steps back there, with EFI_NOT_FOUND.
  EFI_STATUS NextPlainToken(UINTN& TokenNumber) const;
  EFI_STATUS NextTokenInSpace(const EFI_GUID& Space, UINTN& Number) const;
  EFI_STATUS NextTokenSpace(const EFI_GUID*& Space) const;

  // Number 0 stands for the token space itself.
  Result<EFI_PCD_INFO> InfoOf(const EFI_GUID* Space, UINTN Number) const;

private:
  struct Place {
    const PcdImage* Image;
    UINTN Index;
  };

  std::array<const PcdImage*, 2> Images() const { return {&mPeiDb, &mDxeDb}; }
  Result<Place> PlaceOf(UINTN TokenNumber) const;
  Result<UINTN> FindInSpace(const EFI_GUID& Space, std::optional<UINTN> Number) const;
  Result<CHAR8*> NameOf(UINTN TokenNumber, bool OnlyTokenSpaceName) const;

  EFI_STATUS LoadDxeImage();
  EFI_STATUS AdoptPeiImage();
  EFI_STATUS CollectDistinctTokenSpaces();

  PcdImage mPeiDb;
  PcdImage mDxeDb;
  Buffer mDxeBytes;
  UINT64 mCurrentSkuId = PcdDefaultSku;
  Vector<const EFI_GUID*> mTokenSpaceCache;
};
