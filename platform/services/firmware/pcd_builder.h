// Makes images of the platform configuration database.
#pragma once

#include <optional>
#include <string_view>

#include "base/vector.h"
#include "firmware/pcd_image_format.h"
#include "uefi/pcd.h"

namespace services {

struct PcdValue {
  std::initializer_list<UINT8> Bytes;  // for product data, its 32-bit offset
  UINT64 Sku = PcdDefaultSku;
};

struct PcdVariable {
  std::u16string_view Name;
  EFI_GUID Vendor;
  UINT16 Offset = 0;
  UINT32 Attributes = 0;
  bool ReadOnly = false;
};

struct PcdTokenPlan {
  EFI_PCD_TYPE Type;
  std::initializer_list<PcdValue> Values;  // with several, the token has SKUs
  UINT16 MaxSize = 0;                      // of a buffer
  UINT32 Kind = 0;                         // PCD_KIND_STRING or PCD_KIND_VPD
  std::optional<PcdVariable> Variable;     // then the values are its defaults
  std::optional<EFI_GUID> Space;
  UINT32 NumberInSpace = 0;
  std::string_view SpaceName;
  std::string_view Name;
};

struct PcdImagePlan {
  std::initializer_list<PcdTokenPlan> Tokens;  // those of a token space last
  std::initializer_list<UINT64> Skus;          // besides the default one
  UINT64 CurrentSku = PcdDefaultSku;
  UINT16 FirstTokenNumber = 1;  // follows the tokens of the image that is handed over
};

// The image has a name table if any token has a name.
Result<Buffer> BuildPcdImage(const PcdImagePlan& Plan);

// This platform's own settings.
Result<Buffer> BuildPlatformPcdImage(bool TestKeyUsed = false);

}  // namespace services
