// Editing a number, or one field of a date or a time, where it stands on the screen.
#pragma once

#include "form_painter/menu/menu.h"

namespace painter {

// The user either types a new number, or steps from the present one.
enum class Adjustment { None, Up, Down };

// EFI_DEVICE_ERROR for Esc.
EFI_STATUS FpGetNumericInput(const ShownForm& Form, const FP_MENU_OPTION& Option, Adjustment FirstStep);

}  // namespace painter
