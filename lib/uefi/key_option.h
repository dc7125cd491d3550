// The stored form of a hot key, which starts a boot option.
#pragma once

#include "uefi/types.h"

// One EFI_INPUT_KEY for each key follows.
struct [[gnu::packed]] EFI_KEY_OPTION {
  constexpr UINT32 InputKeyCount() const { return KeyData >> 30; }

  UINT32 KeyData;
  UINT32 BootOptionCrc;
  UINT16 BootOption;
};
static_assert(sizeof(EFI_KEY_OPTION) == 10);
