#include "form_painter/menu/window.h"

#include "form_painter/display/console.h"
#include "form_painter/menu/statement_drawing.h"
#include "form_painter/values/options.h"

namespace painter {

Result<MenuWindow::Outcome> MenuWindow::Repaint(const MenuPosition& At) {
  mDrawn = At;
  SetColour(CdlFieldColour);
  DrawArrowRow(mColumns.TopRow() - 1, ARROW_UP, At.TopOfScreen != 0);

  UINTN Row = mColumns.TopRow();
  for (mEnd = At.TopOfScreen; mEnd < mOptions.size() && Row <= mColumns.BottomRow(); ++mEnd) {
    FP_MENU_OPTION& Option = mOptions[mEnd];
    if (TRY(RepairValue(mForm, *Option.Statement))) {
      return Outcome::ValueRepaired;
    }
    PlaceStatement(mColumns, Option, Row);
    TRY(DrawOption(mEnd, mColumns.LeftEdge()));
    Row += Excess(Option.Rows, SkippedRows(mEnd));
  }

  SetColour(CdlFieldColour);
  BlankRowsFrom(Row);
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

EFI_STATUS MenuWindow::DrawOption(UINTN Index, UINTN BeginCol) {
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

void MenuWindow::BlankRowsFrom(UINTN Row) const {
  const UINTN End = mColumns.IsModal ? mColumns.RightEdge() : mColumns.HelpColumn();
  for (; Row <= mColumns.BottomRow(); ++Row) {
    PrintBlanks(mColumns.LeftEdge(), Row, End - mColumns.LeftEdge());
  }
}

}  // namespace painter
