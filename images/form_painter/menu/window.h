// Drawing the options that are in view, the scroll arrows and the highlight.
#pragma once

#include "form_painter/menu/viewport.h"

namespace painter {

class MenuWindow {
public:
  MenuWindow(const ShownForm& Form, Menu& Options) : mForm(Form), mColumns(Form.Columns), mOptions(Options) {}

  // Stops at a value that does not agree with its options; a repaired one is then the form's outcome.
  enum class Outcome { Drawn, ValueRepaired };
  Result<Outcome> Repaint(const MenuPosition& At);

  // Whether the last repaint drew at least one row of it.
  bool Shows(UINTN Index) const { return Index >= mDrawn.TopOfScreen && Index < mEnd; }

  // To another option of the same window. Tells whether it was elsewhere.
  bool MoveHighlight(UINTN Index);

private:
  EFI_STATUS DrawOption(UINTN Index, UINTN BeginCol);
  UINTN SkippedRows(UINTN Index) const { return Index == mDrawn.TopOfScreen ? mDrawn.SkipValue : 0; }
  void DrawArrowRow(UINTN Row, CHAR16 Arrow, bool Shown) const;
  void BlankRowsFrom(UINTN Row) const;

  const ShownForm& mForm;
  const Layout& mColumns;
  Menu& mOptions;
  MenuPosition mDrawn;
  UINTN mEnd = 0;  // behind the last option that was drawn
};

}  // namespace painter
