#include "form_painter/editors/editors.h"

#include "form_painter/editors/numeric_editor.h"
#include "form_painter/editors/password.h"
#include "form_painter/editors/selection.h"
#include "form_painter/editors/string_editor.h"
#include "form_painter/text/messages.h"

namespace painter {
namespace {

EFI_STATUS Toggle(const FP_HII_VALUE& Current, FP_HII_VALUE& Input) {
  Input.Type = Current.Type;
  Input.Value.Boolean = Current.Value.Boolean == 0;
  return EFI_SUCCESS;
}

EFI_STATUS EditString(const ShownForm& Form, const FORM_DISPLAY_STATEMENT& Statement) {
  const PackedText Current = PackedText::In(BufferOf(Statement.CurrentValue));
  const TypedText Text = TRY(FpReadString(Form, Statement, Msg::AskForData, Current));
  return HandOverText(Form, Statement, Text.View());
}

}  // namespace

EFI_STATUS EditValue(const ShownForm& Form, const FP_MENU_OPTION& Option) {
  FORM_DISPLAY_STATEMENT& Statement = *Option.Statement;
  switch (KindOf(Statement)) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_ORDERED_LIST_OP: return FpGetSelectionInputPopUp(Form, Statement);
    case EFI_IFR_CHECKBOX_OP: return Toggle(Statement.CurrentValue, Form.UserInput.InputValue);
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP: return FpGetNumericInput(Form, Option, Adjustment::None);
    case EFI_IFR_PASSWORD_OP: return FpPasswordProcess(Form, Statement);
    case EFI_IFR_STRING_OP: return EditString(Form, Statement);
    default: return EFI_SUCCESS;
  }
}

}  // namespace painter
