// The menu: one option for each statement that is shown, and three for a date or a time.
#pragma once

#include "form_painter/shown_form.h"
#include "form_painter/text/lines.h"

namespace painter {

struct FP_MENU_OPTION {
  FORM_DISPLAY_STATEMENT* Statement;
  String Prompt;
  String SecondText;  // of a text statement
  // The prompt as it is drawn, where it takes one line: it is measured as the menu is made, and most are.
  std::optional<TextLine> PromptLine;

  // The parts of a date or a time follow each other, and share the one row that the last of them counts.
  UINTN Part;
  UINTN Rows;  // those of the prompt at first; grows as the value is measured or drawn

  // Where it was drawn last. Row is 0 until then.
  UINTN Row;
  UINTN PromptCol;
  UINTN OptionCol;

  bool GreyOut;
  bool ReadOnly;
  bool Nested;
  bool HasText;

  bool IsLocked() const { return GreyOut || ReadOnly; }
};

bool FpIsSelectable(const FP_MENU_OPTION& Option);

// Without one, the prompt may use the option column too.
bool FpHasOptionColumn(const FP_MENU_OPTION& Option);

struct PromptWidth {
  UINTN Text;
  UINTN Extra;  // the gap before the next column
};

PromptWidth FpGetPromptWidth(const Layout& Columns, const FP_MENU_OPTION& Option);

// Raises Rows to what the value or the second text needs.
void FpUpdateOptionSkip(const ShownForm& Form, FP_MENU_OPTION& Option);

using Menu = Vector<FP_MENU_OPTION>;

Result<Menu> FpConvertStatementsToMenu(const ShownForm& Form);

}  // namespace painter
