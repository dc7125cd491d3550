// Changing a password. The browser owns it, and is asked whether what the user typed is right.
#pragma once

#include "form_painter/shown_form.h"

namespace painter {

// Where the browser cannot check the old password, this succeeds without a new one.
EFI_STATUS FpPasswordProcess(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement);

}  // namespace painter
