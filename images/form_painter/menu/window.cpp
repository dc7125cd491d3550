#include "form_painter/menu/window.h"

#include "form_painter/display/console.h"
#include "form_painter/menu/statement_drawing.h"
#include "form_painter/values/options.h"

namespace painter {

Result<MenuWindow::Outcome> MenuWindow::Repaint(const MenuPosition& At) {
  const bool WasBlank = std::exchange(mIsBlank, false);
  mDrawn = At;
  SetColour(CdlFieldColour);
  DrawArrowRow(mColumns.TopRow() - 1, ARROW_UP, At.TopOfScreen != 0);

  UINTN Row = mColumns.TopRow();
  UINTN Reached = Row;  // below every row that an option drew on
  for (mEnd = At.TopOfScreen; mEnd < mOptions.size() && Row <= mColumns.BottomRow(); ++mEnd) {
    FP_MENU_OPTION& Option = mOptions[mEnd];
    if (TRY(RepairValue(mForm, *Option.Statement))) {
      return Outcome::ValueRepaired;
    }
    PlaceStatement(mColumns, Option, Row);
    Reached = std::max(Reached, Row + TRY(DrawOption(mEnd, mColumns.LeftEdge())));
    Row += Excess(Option.Rows, SkippedRows(mEnd));
  }

  // In a window that was blank, the rows that no option reached are blank still. The arrow row that follows
  // is printed at its own place, so leaving them out moves nothing that is read.
  SetColour(CdlFieldColour);
  BlankRows(Row, WasBlank ? Reached : mColumns.BottomRow() + 1);
  DrawArrowRow(mColumns.BottomRow() + 1, ARROW_DOWN, mEnd < mOptions.size());
  return Outcome::Drawn;
}

bool MenuWindow::MoveHighlight(UINTN Index) {
  const UINTN Previous = std::exchange(mDrawn.Highlight, Index);
  if (Previous == Index) {
    return false;
  }
  // A highlight that cannot be redrawn is not worth ending the form for.
  if (Shows(Previous)) {
    Ignore(DrawOption(Previous, mColumns.Area.LeftColumn));
  }
  if (Shows(Index) && FpIsSelectable(mOptions[Index])) {
    Ignore(DrawOption(Index, mColumns.Area.LeftColumn));
  }
  return true;
}

Result<UINTN> MenuWindow::DrawOption(UINTN Index, UINTN BeginCol) {
  FP_MENU_OPTION& Option = mOptions[Index];
  return FpDrawStatement(mForm, Option,
                         {.BeginCol = BeginCol,
                          .SkipLine = SkippedRows(Index),
                          .Highlight = Index == mDrawn.Highlight && FpIsSelectable(Option)});
}

void MenuWindow::DrawArrowRow(UINTN Row, CHAR16 Arrow, bool Shown) const {
  PrintBlanks(mColumns.LeftEdge(), Row, mColumns.RightEdge() - mColumns.LeftEdge());
  if (Shown) {
    SetColour(CdlArrowColour);
    CdlPrintCharAt(mColumns.ArrowColumn(), Row, Arrow);
    SetColour(CdlFieldColour);
  }
}

void MenuWindow::BlankRows(UINTN Row, UINTN Until) const {
  const UINTN End = mColumns.IsModal ? mColumns.RightEdge() : mColumns.HelpColumn();
  for (; Row < Until && Row <= mColumns.BottomRow(); ++Row) {
    PrintBlanks(mColumns.LeftEdge(), Row, End - mColumns.LeftEdge());
  }
}

}  // namespace painter
