// Telling the front page from other form sets, and its banner.
#pragma once

#include "form_painter/display/page.h"

namespace painter {

inline constexpr UINTN BannerHeight = 6;

// Also takes note of the banner's texts.
FormSetClass CdlScanFormOpcodes(FORM_DISPLAY_FORM& Form);

// Its texts come from Strings, which are the form's.
EFI_STATUS CdlPrintBanner(const EFI_SCREEN_DESCRIPTOR& Screen, FormStrings& Strings);

}  // namespace painter
