// Drawing one option of the menu: its prompt, and beside it its value or second text.
#pragma once

#include "form_painter/menu/menu.h"

namespace painter {

// Says on which row the option starts from now on.
void PlaceStatement(const Layout& Columns, FP_MENU_OPTION& Option, UINTN Row);

struct StatementStyle {
  UINTN BeginCol;  // from where the margin before the prompt is blanked
  UINTN SkipLine;  // how many of its lines are scrolled off the top
  bool Highlight;
};

// Raises the option's Rows if its value turns out to need more. Gives the rows that it drew on, counted from
// the option's Row, which may be more than Rows where parts of a date or a time share a row.
Result<UINTN> FpDrawStatement(const ShownForm& Form, FP_MENU_OPTION& Option, const StatementStyle& Style);

}  // namespace painter
