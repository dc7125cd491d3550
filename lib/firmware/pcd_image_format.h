// The stored form of the platform configuration database. There are two images of it: one that the early
// boot phase hands over, and one in PcdStore's own firmware file. Offsets count from an image's first byte,
// unless they are said to be in the string pool.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gPcdImageSignatureGuid = "3C7D193C-682C-4C14-A68F-552DEA4F437E"_guid;
inline constexpr EFI_GUID gPcdPeiDatabaseHobGuid = "EA296D92-0B69-423C-8C28-33B4E0A91268"_guid;
inline constexpr UINT32 PcdImageVersion = 6;

struct PCD_DATABASE_HEADER {
  EFI_GUID Signature;
  UINT32 Version;
  UINT32 ImageLength;
  UINT64 CurrentSkuId;
  UINT32 ZeroFillLength;    // room for values that start as zero, behind the stored image
  UINT32 TokenTableOffset;  // a token word for each token; those of a token space come last
  UINT32 ExMapOffset;
  UINT32 GuidListOffset;
  UINT32 StringPoolOffset;
  UINT32 SizeListOffset;  // for each buffer token, 16 bits each: the maximum, then the size for each SKU
  UINT32 SkuListOffset;   // a SKU list is a count and then the ids, 64 bits each
  UINT32 NameListOffset;  // 0 in an image without names
  UINT16 TokenCount;
  UINT16 ExMapCount;
  UINT16 GuidCount;
  UINT16 Reserved;
};
static_assert(sizeof(PCD_DATABASE_HEADER) == 72 && offsetof(PCD_DATABASE_HEADER, TokenCount) == 64);

// The bits of a token word. The offset leads to the value itself, or to the head that its kind calls for.
inline constexpr UINT32 PCD_OFFSET_MASK = 0x00EFFFFF;
inline constexpr UINT32 PCD_BOOLEAN_FLAG = 0x00100000;
inline constexpr UINT32 PCD_SIZE_BITS = 0x0F000000;  // 0 for a buffer
inline constexpr UINT32 PCD_SIZE_SHIFT = 24;
inline constexpr UINT32 PCD_KIND_STRING = 0x10000000;  // a 32-bit offset in the string pool
inline constexpr UINT32 PCD_KIND_SKU = 0x20000000;     // a SKU_TOKEN_HEAD
inline constexpr UINT32 PCD_KIND_VPD = 0x40000000;     // a 32-bit offset from the base of the product data
inline constexpr UINT32 PCD_KIND_HII = 0x80000000;     // a HII_VARIABLE_HEAD

inline constexpr UINT64 PcdDefaultSku = 0;

struct EX_TOKEN_MAP_ENTRY {
  UINT32 SpaceTokenNumber;
  UINT16 TokenNumber;  // counted from 1 through both images
  UINT16 GuidIndex;
};
static_assert(sizeof(EX_TOKEN_MAP_ENTRY) == 8);

struct SKU_TOKEN_HEAD {
  UINT32 EntriesOffset;  // a value or a head for each SKU of the list
  UINT32 SkuListOffset;
};
static_assert(sizeof(SKU_TOKEN_HEAD) == 8);

struct HII_VARIABLE_HEAD {
  static constexpr UINT16 ReadOnly = 0x0001;

  UINT32 NameOffset;     // in the string pool
  UINT32 DefaultOffset;  // with PCD_KIND_STRING, of the default's offset in the string pool
  UINT16 GuidIndex;
  UINT16 VariableOffset;
  UINT32 VariableAttributes;  // 0 for the variable's own
  UINT16 LockFlags;
  UINT16 Reserved;
};
static_assert(sizeof(HII_VARIABLE_HEAD) == 20);

// Both are in the string pool.
struct PCD_NAME_ENTRY {
  UINT32 TokenSpaceNameOffset;
  UINT32 TokenNameOffset;
};
static_assert(sizeof(PCD_NAME_ENTRY) == 8);
