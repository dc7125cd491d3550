// Choosing an option of a one-of, and putting those of an ordered list into order.
#pragma once

#include "form_painter/shown_form.h"

namespace painter {

// EFI_DEVICE_ERROR for Esc and for an unchanged value; EFI_NOT_FOUND if an ordered list's value names no
// option. The statement's own list of options is reordered as the user moves them.
EFI_STATUS FpGetSelectionInputPopUp(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement);

}  // namespace painter
