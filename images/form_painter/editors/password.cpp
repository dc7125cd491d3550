#include "form_painter/editors/password.h"

#include "form_painter/editors/string_editor.h"
#include "form_painter/pop_ups.h"
#include "form_painter/text/messages.h"

namespace painter {
namespace {

class PasswordDialogue {
public:
  PasswordDialogue(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement)
      : mForm(Form), mStatement(Statement) {}

  // Tells whether the user may go on to a new password.
  Result<bool> Authorise() const {
    const EFI_STATUS WithoutPassword = Check(u"");
    if (!IsError(WithoutPassword)) {
      return true;
    }
    if (WithoutPassword == EFI_UNSUPPORTED) {
      ShowMessage(Msg::PasswordUnsupported);
      return false;
    }
    if (WithoutPassword == FORM_PASSWORD_CHECK_UNAVAILABLE) {
      return false;
    }
    const TypedText Old = TRY(FpReadString(mForm, mStatement, Msg::AskForPassword));
    const EFI_STATUS Verdict = Check(Old.View().c_str());
    if (Verdict == EFI_NOT_READY) {
      ShowMessage(Msg::IncorrectPassword);
      return Failure(Verdict);
    }
    return !IsError(Verdict);
  }

  EFI_STATUS ReadNewPassword() const {
    // The browser now waits for a new password, and must hear if none will come.
    ScopeExit Abandon([this] { Ignore(Check(nullptr)); });
    const TypedText Password = TRY(FpReadString(mForm, mStatement, Msg::AskForNewPassword));
    const TypedText Repeated = TRY(FpReadString(mForm, mStatement, Msg::ConfirmNewPassword));
    if (Password.View() != Repeated.View()) {
      ShowMessage(Msg::PasswordsDiffer);
      return EFI_INVALID_PARAMETER;
    }
    TRY(HandOverText(mForm, mStatement, Password.View()));
    Abandon.Dismiss();
    return EFI_SUCCESS;
  }

private:
  EFI_STATUS Check(const CHAR16* Password) const {
    return mStatement.PasswordCheck != nullptr
               ? mStatement.PasswordCheck(&mForm.FormData, &mStatement, Password)
               : EFI_UNSUPPORTED;
  }

  const ShownForm& mForm;
  FORM_DISPLAY_STATEMENT& mStatement;
};

}  // namespace

EFI_STATUS FpPasswordProcess(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  const PasswordDialogue Dialogue(Form, Statement);
  return TRY(Dialogue.Authorise()) ? Dialogue.ReadNewPassword() : EFI_SUCCESS;
}

}  // namespace painter
