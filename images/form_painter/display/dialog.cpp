#include "form_painter/display/dialog.h"

#include "form_painter/display/library.h"
#include "form_painter/display/page.h"

namespace painter {
namespace {

void DrawLine(const EFI_SCREEN_DESCRIPTOR& Area, const Box& Frame, UINTN Row, std::u16string_view Line) {
  Line = ClipToColumns(Line, Frame.InnerWidth());
  const UINTN Column = Area.LeftColumn + Excess(WidthOf(Area), ColumnsOf(Line) + 1) / 2 + 1;
  const bool IsEntryField = Line.starts_with(u' ');
  CdlClearLines(Frame.Left + 1, Frame.Right - 1, Row, Row,
                IsEntryField ? CdlPopupInverseColour : CdlPopupColour);
  CdlPrintStringAt(Column, Row, Line.substr(IsEntryField ? 1 : 0));
}

void DrawDialog(PopUpLines Lines) {
  UINTN Columns = 0;
  for (const std::u16string_view Line : Lines) {
    Columns = std::max(Columns, ColumnsOf(Line));
  }
  ShowCursor(false);
  DrawMultiLinePopUp(CurrentPage().ScreenDimensions, Columns + 1, Lines);
}

EFI_INPUT_KEY ReadKeyInDialog(std::u16string_view Text, std::u16string_view Hint) {
  const SavedConsoleState Saved;
  DrawDialog({{}, Text, Hint, {}});
  return ReadKeyWaiting();
}

bool IsAnswer(EFI_INPUT_KEY Key, ZStringView Letter) {
  constexpr CHAR16 CaseBit = 0x20;
  return (Key.UnicodeChar | CaseBit) == (*Letter.c_str() | CaseBit);
}

}  // namespace

Box DrawMultiLinePopUp(const EFI_SCREEN_DESCRIPTOR& Area, UINTN RequestedWidth, PopUpLines Lines) {
  const UINTN Width = std::min(RequestedWidth, Excess(WidthOf(Area), Box::FrameSize));
  const UINTN Left = Area.LeftColumn + Excess(WidthOf(Area), Width + Box::FrameSize) / 2 + 1;
  const UINTN Top = Excess(Area.TopRow + Excess(HeightOf(Area), Lines.size() + Box::FrameSize) / 2, 1);
  const Box Frame{Left, Left + Width + 1, Top, Top + Lines.size() + 1};

  UINTN Row = Top;
  for (const std::u16string_view Line : Lines) {
    DrawLine(Area, Frame, ++Row, Line);
  }
  SetColour(CdlPopupColour);
  Frame.DrawFrame();
  return Frame;
}

void CreatePopUpDialog(PopUpLines Lines) {
  const SavedConsoleState Saved;
  DrawDialog(Lines);
}

void WaitForEnterInDialog(std::u16string_view Text, std::u16string_view Hint) {
  while (ReadKeyInDialog(Text, Hint).UnicodeChar != CHAR_CARRIAGE_RETURN) {
  }
}

Answer AskInDialog(const Question& Asked) {
  for (;;) {
    const EFI_INPUT_KEY Key = ReadKeyInDialog(Asked.Text, Asked.Hint);
    if (Asked.AllowsEscape && Key.ScanCode == SCAN_ESC) {
      return Answer::Escape;
    }
    if (IsAnswer(Key, Asked.Yes)) {
      return Answer::Yes;
    }
    if (IsAnswer(Key, Asked.No)) {
      return Answer::No;
    }
  }
}

UINTN FormPainterConfirmChanges() {
  // A key that was pressed before the question appeared is no answer to it.
  Ignore(ReadKey());
  const Answer Given = AskInDialog({.Text = CdlString(CdlMsg::SaveQuestion),
                                    .Hint = CdlString(CdlMsg::SaveHint),
                                    .Yes = CdlString(CdlMsg::YesAnswer),
                                    .No = CdlString(CdlMsg::NoAnswer),
                                    .AllowsEscape = true});
  if (Given == Answer::Escape) {
    return FORM_ACTION_NONE;
  }
  return Given == Answer::Yes ? FORM_ACTION_SUBMIT : FORM_ACTION_DISCARD;
}

}  // namespace painter
