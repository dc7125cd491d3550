// The firmware's record of the logo that it shows while it starts.
#pragma once

#include "uefi/graphics_output.h"

inline constexpr EFI_GUID gSplashLogoProtocolGuid = "CDEA2BD3-FC25-4C1C-B97C-B31186064990"_guid;

struct SPLASH_LOGO_PROTOCOL {
  static constexpr EFI_GUID Guid = gSplashLogoProtocolGuid;

  // Without an image, there is no logo any more.
  EFI_STATUS (*SetLogo)(SPLASH_LOGO_PROTOCOL* This, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Image, UINTN Left,
                        UINTN Top, UINTN Width, UINTN Height);
};
