// Starting the editor that suits a statement.
#pragma once

#include "form_painter/menu/menu.h"

namespace painter {

// On success the form is over, and a new value is in the user-input record. A failure, which is
// EFI_DEVICE_ERROR for Esc and for an unchanged choice, leaves the editor's remains on the screen.
EFI_STATUS EditValue(const ShownForm& Form, const FP_MENU_OPTION& Option);

}  // namespace painter
