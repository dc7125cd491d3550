// The engine's own texts. Of an answer, only the first character counts.
#pragma once

#include "form_painter/text/string_table.h"

namespace painter {

namespace Msg {
MESSAGE_TABLE;
MESSAGE(MissingString, 2, u"!");
MESSAGE(BrowserError, 3, u"Browser met some error, return!");
MESSAGE(FormNotFound, 4, u"Form not found, return!");
MESSAGE(SubmitNotAllowed, 5, u"Not allowed to submit, return!");
MESSAGE(DefaultsKey, 6, u"F9=Reset to Defaults", u"F9=Reset à Défauts");
MESSAGE(SaveKey, 7, u"F10=Save", u"F10=Économiser");
MESSAGE(SaveFailed, 8, u"Failed to Save", u"Échouer à économiser");
MESSAGE(NoSubmitCheckFailed, 9, u"NO_SUBMIT_IF check fail.");
MESSAGE(MoreBelow, 10, u"More (D/d)");
MESSAGE(MoreAbove, 11, u"More (U/u)");
MESSAGE(AskForPassword, 12, u"Please type in your password", u"S'il vous plaît tape votre mot de passe");
MESSAGE(AskForNewPassword, 13, u"Please type in your new password",
        u"S'il vous plaît tape votre nouveau mot de passe");
MESSAGE(ConfirmNewPassword, 14, u"Please confirm your new password",
        u"S'il vous plaît confirmer votre nouveau mot de passe");
MESSAGE(PasswordsDiffer, 15, u"Passwords are not the same", u"Les mots de passe ne sont pas pareils");
MESSAGE(IncorrectPassword, 16, u"Incorrect password", u"Mauvais mot de passe");
MESSAGE(PressEnter, 17, u"Press ENTER to continue", u"La presse ENTRE continuer");
MESSAGE(AskForData, 18, u"Please type in your data", u"S'il vous plaît tape vos données");
MESSAGE(Empty, 19, u"");
MESSAGE(TooFewCharacters, 20, u"Please enter enough characters", u"Veuillez écrire assez de caractères");
MESSAGE(ValueMismatch, 21, u"Question value mismatch with Option value!",
        u"Question valeur décalage avec l'option valeur!");
MESSAGE(FormSuppressed, 22, u"Form is suppressed. Nothing is displayed.");
MESSAGE(BadDevicePath, 23, u"Convert string to device path fail. Can't goto the destination.");
MESSAGE(DiscardOrGoHint, 24, u"Press D(d) to discard changes for this form, Press G(g) to go to this form");
MESSAGE(DiscardAnswer, 25, u"D (d)");
MESSAGE(GoAnswer, 26, u"G (g)");
MESSAGE(DiscardOrCheckHint, 27,
        u"Press D(d) to discard changes for this form, Press C(c) to check the error");
MESSAGE(CheckAnswer, 28, u"C (c)");
MESSAGE(DiscardFirst, 29, u"Discard configuration changes");
MESSAGE(DefaultsFirst, 30, u"Load default configuration");
MESSAGE(DefaultsLater, 31, u"load default configuration");
MESSAGE(SaveFirst, 32, u"Save configuration changes");
MESSAGE(SaveLater, 33, u"save configuration changes");
MESSAGE(ResetFirst, 34, u"Reset");
MESSAGE(ResetLater, 35, u"reset");
MESSAGE(ExitFirst, 36, u"Exit");
MESSAGE(ExitLater, 37, u"exit");
MESSAGE(ConfirmHint, 38, u"Press 'Y' to confirm, 'N'/'ESC' to ignore.");
MESSAGE(YesAnswer, 39, u"Y (y)");
MESSAGE(NoAnswer, 40, u"N (n)");
MESSAGE(And, 41, u" and ");
MESSAGE(QuestionMark, 42, u"?");
MESSAGE(ReconnectFailed, 43, u"Reconnect the controller failed!");
MESSAGE(ReconnectQuestion, 44, u"Reconnect is required, confirm the changes then exit and reconnect");
MESSAGE(SaveOrDiscardHint, 45, u"Press 'Y' to save, 'N' to discard");
MESSAGE(ReconnectRequired, 46, u"Reconnect is required, exit and reconnect");
MESSAGE(ClockUnreadable, 47, u" Get date/time fail, display ??.", u" Get data/time fail, display ??.");
MESSAGE(PasswordUnsupported, 48, u"Unsupported! Because no interactieve flag or no ConfigAccess protocol!");
}  // namespace Msg

EFI_STATUS FpInitDisplayStrings();
void FpFreeDisplayStrings();

// In the language that the driver started in.
ZStringView DisplayString(StringId Id);

// In the language of the moment.
Result<String> FetchDisplayString(StringId Id);

}  // namespace painter
