// Comparing and matching text without regard to case, and converting FAT names.
#pragma once

#include "uefi/types.h"

struct EFI_UNICODE_COLLATION2_PROTOCOL {
  static constexpr EFI_GUID Guid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;

  INTN (*StriColl)(EFI_UNICODE_COLLATION2_PROTOCOL* This, const CHAR16* First, const CHAR16* Second);
  BOOLEAN (*MetaiMatch)(EFI_UNICODE_COLLATION2_PROTOCOL* This, const CHAR16* Text, const CHAR16* Pattern);
  void (*StrLwr)(EFI_UNICODE_COLLATION2_PROTOCOL* This, CHAR16* Text);
  void (*StrUpr)(EFI_UNICODE_COLLATION2_PROTOCOL* This, CHAR16* Text);
  void (*FatToStr)(EFI_UNICODE_COLLATION2_PROTOCOL* This, UINTN FatSize, const CHAR8* Fat, CHAR16* Text);
  BOOLEAN (*StrToFat)(EFI_UNICODE_COLLATION2_PROTOCOL* This, const CHAR16* Text, UINTN FatSize, CHAR8* Fat);
  const CHAR8* SupportedLanguages;
};
static_assert(sizeof(EFI_UNICODE_COLLATION2_PROTOCOL) == 56);

// The older protocol has the same layout, with ISO 639-2 language codes.
inline constexpr EFI_GUID EFI_UNICODE_COLLATION_PROTOCOL_GUID = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;
