// The footer's texts: which keys do what for the highlighted statement, and the form's hot keys.
#pragma once

#include "form_painter/records.h"

namespace painter {

// Statement is null in a form that has none.
void CdlRefreshKeyHelp(FORM_DISPLAY_FORM& Form, const FORM_DISPLAY_STATEMENT* Statement, bool Editing);

// After the highlight moved from Shown, where nothing has drawn over the footer since it was refreshed for
// Shown: only a footer whose texts differ is printed again, since moving is what most keys do.
void CdlMoveKeyHelp(FORM_DISPLAY_FORM& Form, const FORM_DISPLAY_STATEMENT* Shown,
                    const FORM_DISPLAY_STATEMENT* Statement);

}  // namespace painter
