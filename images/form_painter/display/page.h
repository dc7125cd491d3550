// What surrounds the statements: a title box or the front page's banner above them, and below them the
// footer and the status row.
#pragma once

#include "form_painter/display/console.h"
#include "form_painter/records.h"
#include "form_painter/text/string_table.h"

namespace painter {

enum FormSetClass : UINT16 { FORMSET_CLASS_NORMAL = 1, FORMSET_CLASS_FRONT_PAGE = 2 };

inline constexpr UINTN HotKeysPerRow = 3;

// Of the page that was framed last.
struct PageGeometry {
  EFI_SCREEN_DESCRIPTOR ScreenDimensions{};
  UINTN FooterHeight = 0;
  FormSetClass Class = FORMSET_CLASS_NORMAL;
};

// Before the first page, it is the whole console.
const PageGeometry& CurrentPage();

// Gives the area that is left for the statements. EFI_INVALID_PARAMETER if the form asks for a screen area
// that is too small or too large. The title and the banner come from Strings, which are the form's.
Result<EFI_SCREEN_DESCRIPTOR> CdlDisplayPageFrame(FORM_DISPLAY_FORM& Form, FormStrings& Strings);

// Clears the console, and makes the next page start afresh.
void CdlClearDisplayPage();

enum class StatusMessage { InputError = 1, ConfigurationChanged = 2 };

void CdlUpdateStatusBar(StatusMessage Which, bool Shown);

// Whether Esc may leave the form.
bool CdlFormExitPolicy();

// After how long without a key the form is left, in units of 100 ns; 0 for never.
constexpr UINT64 CdlFormExitTimeout(const FORM_DISPLAY_FORM&) { return 0; }

}  // namespace painter
