#include "form_painter/menu/help_pane.h"

#include "base/arithmetic.h"
#include "form_painter/display/console.h"
#include "form_painter/text/messages.h"
#include "form_painter/values/clock_field.h"

namespace painter {
namespace {

// A page in the middle gives its first and its last row to the hints.
constexpr UINTN HintRows = 2;
constexpr UINTN HintMargin = 2;

Result<String> HelpText(const ShownForm& Form, const FP_MENU_OPTION& Option) {
  const FORM_DISPLAY_STATEMENT& Statement = *Option.Statement;
  String Text = TRY(Form.FetchIfAny(FpIsSelectable(Option) ? OpCodeOf(Statement).Statement().Help : 0));
  if (IsDateOrTime(Statement) && ClockField(Statement, 0).IsUnreadable()) {
    const String Apology = TRY(FetchDisplayString(Msg::ClockUnreadable));
    TRY(Text.Append(Apology.View()));
  }
  return Text;
}

}  // namespace

EFI_STATUS HelpPane::Explain(const FP_MENU_OPTION* Option) {
  mLines.Clear();
  mPage = 0;
  mText = Option != nullptr ? TRY(HelpText(mForm, *Option)) : String();
  return FpProcessHelpString();
}

EFI_STATUS HelpPane::FpProcessHelpString() {
  LineCutter Lines(mText.View(), mColumns.HelpBlockWidth - 1);
  while (const std::optional<TextLine> Line = Lines.CutLineToWidth()) {
    TRY(mLines.Append(*Line));
  }
  return EFI_SUCCESS;
}

UINTN HelpPane::PageCount() const {
  const UINTN Rows = mColumns.WindowRows();
  if (mLines.size() <= Rows || Rows <= HintRows) {
    return 1;
  }
  return 1 + DivideRoundingUp(mLines.size() - (Rows - 1), Rows - HintRows);
}

EFI_STATUS HelpPane::Draw() const {
  const UINTN Rows = mColumns.WindowRows();
  const bool MoreAbove = mPage > 0;
  const bool MoreBelow = mPage + 1 < PageCount();
  const UINTN Scrolled = mPage * Excess(Rows, HintRows);

  SetColour(CdlHelpTextColour);
  for (UINTN Offset = MoreAbove ? 1 : 0; Offset < (MoreBelow ? Rows - 1 : Rows); ++Offset) {
    const TextLine Line = Scrolled + Offset < mLines.size() ? mLines[Scrolled + Offset] : TextLine();
    PrintAtPosition(mColumns.HelpColumn(), mColumns.TopRow() + Offset, Line, mColumns.HelpBlockWidth);
  }
  if (MoreAbove) {
    TRY(DrawMore(mColumns.TopRow(), Msg::MoreAbove));
  }
  if (MoreBelow) {
    return DrawMore(mColumns.BottomRow(), Msg::MoreBelow);
  }
  MoveCursor(mColumns.Area.RightColumn - 1, mColumns.BottomRow());
  return EFI_SUCCESS;
}

EFI_STATUS HelpPane::DrawMore(UINTN Row, StringId Text) const {
  const String Whole = TRY(FetchDisplayString(Text));
  const std::u16string_view Hint = ClipToColumns(Whole.View(), mColumns.HelpBlockWidth - HintMargin);
  SetColour(CdlInfoTextColour);
  PrintBlanks(mColumns.HelpColumn(), Row, mColumns.HelpBlockWidth);
  CdlPrintStringAt(mColumns.Area.RightColumn - HintMargin - ColumnsOf(Hint), Row, Hint);
  return EFI_SUCCESS;
}

}  // namespace painter
