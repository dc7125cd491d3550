// A question's value as it is shown in the option column.
#pragma once

#include "form_painter/shown_form.h"

namespace painter {

// Empty for a statement that shows no value. Part chooses the field of a date or a time. A value that does
// not agree with the options is shown as well as it can be.
Result<String> BuildOptionString(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement, UINTN Part);

}  // namespace painter
