// Framed boxes of centred lines. A box stays on the screen until the caller repaints.
#pragma once

#include "base/text_view.h"
#include "form_painter/display/console.h"

namespace painter {

// Centres a box in Area, with room inside for RequestedWidth - 1 columns if the area allows. A line that
// begins with a blank is drawn as an entry field.
Box DrawMultiLinePopUp(const EFI_SCREEN_DESCRIPTOR& Area, UINTN RequestedWidth, PopUpLines Lines);

// A box in the middle of the page that is as wide as its lines.
void CreatePopUpDialog(PopUpLines Lines);

// Shows the text and the hint until the user presses Enter.
void WaitForEnterInDialog(std::u16string_view Text, std::u16string_view Hint);

enum class Answer { Yes, No, Escape };

struct Question {
  std::u16string_view Text;
  std::u16string_view Hint;

  // The first characters of these are the answers, in either case.
  ZStringView Yes;
  ZStringView No;
  bool AllowsEscape;
};

Answer AskInDialog(const Question& Asked);

// Asks whether to save before leaving, and gives the browser's action.
UINTN FormPainterConfirmChanges();

}  // namespace painter
