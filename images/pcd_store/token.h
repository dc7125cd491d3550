// One token of the database, resolved for one SKU: its type, its sizes, and where its value lives.
#pragma once

#include "base/string.h"
#include "pcd_store/image.h"
#include "uefi/pcd.h"

// The part of a firmware variable that holds a token's value.
struct VariableField {
  PackedText Name;
  const EFI_GUID* Vendor;
  UINTN Offset;
  UINT32 Attributes;
  bool ReadOnly;

  bool InSameVariableAs(const VariableField& Other) const {
    return *Vendor == *Other.Vendor && SameBytes(Name.Bytes(), Other.Name.Bytes());
  }
};

class PcdToken {
public:
  // Index counts from 0 within the image. A malformed token gives EFI_NOT_FOUND.
  static Result<PcdToken> Resolve(const PcdImage& Image, UINTN Index, UINT64 Sku);

  EFI_PCD_TYPE Type() const { return mType; }
  bool IsBuffer() const { return mType == EFI_PCD_TYPE_PTR; }
  bool IsProductData() const { return mIsProductData; }

  // As large as the value may become. For a token in a variable it holds the default, and then the value
  // last read.
  MutableByteSpan Room() const { return mRoom; }
  const std::optional<VariableField>& Variable() const { return mVariable; }

  UINTN Size() const { return mSizeEntry.empty() ? mRoom.size() : *ReadAt<UINT16>(mSizeEntry); }
  // Only a buffer's size changes. It must fit the room.
  void SetSize(UINTN NewSize) const { CopyBytes(mSizeEntry, BytesOf(static_cast<UINT16>(NewSize))); }

private:
  EFI_STATUS Locate(const PcdImage& Image, UINT32 Kind, UINTN Offset, UINTN MaxSize);

  EFI_PCD_TYPE mType = EFI_PCD_TYPE_8;
  bool mIsProductData = false;
  MutableByteSpan mRoom;
  MutableByteSpan mSizeEntry;  // empty where the size is fixed
  std::optional<VariableField> mVariable;
};

// "Space.Token", or the space alone. Nothing, in an image without names.
Result<std::optional<AsciiString>> PcdTokenName(const PcdImage& Image, UINTN Index, bool OnlyTokenSpaceName);
