// Changing one value, with the consent of the form set's driver.
#pragma once

#include "services/browser/values.h"
#include "uefi/form_painter.h"

namespace services::browser {

// The driver hears CHANGING while the old value stands and CHANGED once the new one does, and may refuse
// either. An action is changed too, though it has no value.
Result<FormDriver::Reply> ChangeValue(FormDriver Driver, Values& Current, const Statement& Question,
                                      const FP_HII_VALUE& Input);

// Tells the driver that the question's form is being opened, and asks for a value that has no storage.
EFI_STATUS OpenQuestion(FormDriver Driver, Values& Current, const Statement& Question);

}  // namespace services::browser
