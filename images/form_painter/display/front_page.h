// Telling the front page from other form sets, and its banner.
#pragma once

#include "form_painter/display/page.h"

namespace painter {

inline constexpr UINTN BannerHeight = 6;

// Also takes note of the banner's texts.
FormSetClass CdlScanFormOpcodes(FORM_DISPLAY_FORM& Form);

EFI_STATUS CdlPrintBanner(const FORM_DISPLAY_FORM& Form, const EFI_SCREEN_DESCRIPTOR& Screen);

}  // namespace painter
