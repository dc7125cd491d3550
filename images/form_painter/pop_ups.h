// The engine's messages and questions.
#pragma once

#include "form_painter/records.h"
#include "hii/message.h"

namespace painter {

// One of the engine's own texts, until the user presses Enter.
void ShowMessage(StringId Text);

// Tells the user what the form's BrowserStatus means. Where that is a question, the answer is the Action.
EFI_STATUS FpShowBrowserStatus(const FORM_DISPLAY_FORM& Form, FORM_DISPLAY_USER_INPUT& Input);

// Whether the user wants a hot key's action carried out.
bool FpConfirmHotKeyAction(UINT32 Action);

}  // namespace painter
