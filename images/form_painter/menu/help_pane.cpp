#include "form_painter/menu/help_pane.h"

#include "base/arithmetic.h"
#include "base/memory.h"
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

bool SameLine(const TextLine& One, const TextLine& Other) {
  return One.GlyphWidth == Other.GlyphWidth && SameBytes(BytesOf(One.Text), BytesOf(Other.Text));
}

}  // namespace

EFI_STATUS HelpPane::Explain(const FP_MENU_OPTION* Option) {
  mLines.Clear();
  mPage = 0;
  String Text = Option != nullptr ? TRY(HelpText(mForm, *Option)) : String();
  mShownText = std::exchange(mText, std::move(Text));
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

EFI_STATUS HelpPane::Draw(bool Intact) {
  const UINTN Rows = mColumns.WindowRows();
  const bool MoreAbove = mPage > 0;
  const bool MoreBelow = mPage + 1 < PageCount();
  const UINTN Scrolled = mPage * Excess(Rows, HintRows);

  // Without room to remember the rows, every one is printed.
  Intact &= mShown.size() == Rows;
  if (!Intact) {
    mShown.Clear();
    Ignore(mShown.Resize(Rows));
  }
  SetColour(CdlHelpTextColour);
  for (UINTN Offset = MoreAbove ? 1 : 0; Offset < (MoreBelow ? Rows - 1 : Rows); ++Offset) {
    DrawRow(Offset, Scrolled + Offset < mLines.size() ? mLines[Scrolled + Offset] : TextLine(), Intact);
  }
  // The hints are printed every time.
  if (MoreAbove && !mShown.empty()) {
    mShown.front().reset();
  }
  if (MoreBelow && !mShown.empty()) {
    mShown.back().reset();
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

// What is remembered always lies in the current text, so that the text before can go at the next change.
void HelpPane::DrawRow(UINTN Offset, TextLine Line, bool Intact) {
  if (!Intact || !mShown[Offset] || !SameLine(*mShown[Offset], Line)) {
    PrintAtPosition(mColumns.HelpColumn(), mColumns.TopRow() + Offset, Line, mColumns.HelpBlockWidth);
  }
  if (!mShown.empty()) {
    mShown[Offset] = Line;
  }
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
