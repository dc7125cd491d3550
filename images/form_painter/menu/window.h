// Drawing the options that are in view, the scroll arrows and the highlight.
#pragma once

#include "form_painter/menu/viewport.h"

namespace painter {

class MenuWindow {
public:
  // Blank says that the window holds nothing but blanks of the field's colour, as the first form of a form
  // set finds it.
  MenuWindow(const ShownForm& Form, Menu& Options, bool Blank)
      : mForm(Form), mColumns(Form.Columns), mOptions(Options), mIsBlank(Blank) {}

  // Stops at a value that does not agree with its options; a repaired one is then the form's outcome.
  enum class Outcome { Drawn, ValueRepaired };
  Result<Outcome> Repaint(const MenuPosition& At);

  // Whether the last repaint drew at least one row of it.
  bool Shows(UINTN Index) const { return Index >= mDrawn.TopOfScreen && Index < mEnd; }

  // To another option of the same window. Tells whether it was elsewhere.
  bool MoveHighlight(UINTN Index);

private:
  Result<UINTN> DrawOption(UINTN Index, UINTN BeginCol);
  UINTN SkippedRows(UINTN Index) const { return Index == mDrawn.TopOfScreen ? mDrawn.SkipValue : 0; }
  void DrawArrowRow(UINTN Row, CHAR16 Arrow, bool Shown) const;
  // Those of the window from Row to the one before Until.
  void BlankRows(UINTN Row, UINTN Until) const;

  const ShownForm& mForm;
  const Layout& mColumns;
  Menu& mOptions;
  MenuPosition mDrawn;
  UINTN mEnd = 0;  // behind the last option that was drawn
  bool mIsBlank;   // until the first repaint
};

}  // namespace painter
