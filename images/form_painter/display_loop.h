// Showing a form and following the keys, until there is something for the browser to do.
#pragma once

#include "form_painter/shown_form.h"

namespace painter {

// The outcome is in the form's user-input record.
EFI_STATUS FpDisplayForm(const ShownForm& Form);

}  // namespace painter
