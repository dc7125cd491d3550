// The footer's texts: which keys do what for the highlighted statement, and the form's hot keys.
#pragma once

#include "form_painter/records.h"

namespace painter {

// Statement is null in a form that has none.
void CdlRefreshKeyHelp(FORM_DISPLAY_FORM& Form, const FORM_DISPLAY_STATEMENT* Statement, bool Editing);

}  // namespace painter
