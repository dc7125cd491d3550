#include "form_painter/display/key_help.h"

#include "form_painter/display/library.h"
#include "form_painter/display/page.h"

namespace painter {
namespace {

constexpr std::u16string_view TwoArrows = u"↑↓";
constexpr std::u16string_view FourArrows = u"↑↓→←";

// The footer has three columns.
enum Cell : UINTN { First, Second, Third, CellCount };

// Counted from the bottom of the screen area.
constexpr UINTN LowerRowFromBottom = 3;
constexpr UINTN HotKeyRowFromBottom = 4;

struct KeyHelp {
  bool ShowsHotKeys;
  std::u16string_view Arrows;  // stand before the first text of the lower row

  // A cell without a text is left as it is, since a hot key may stand there.
  std::array<StringId, CellCount> Lower;
  std::array<StringId, CellCount> Upper;

  friend bool operator==(const KeyHelp&, const KeyHelp&) = default;
};

constexpr StringId Blank = CdlMsg::Empty;

StringId ExitText() { return CdlFormExitPolicy() ? StringId(CdlMsg::Exit) : Blank; }

KeyHelp WhileMoving(const FORM_DISPLAY_STATEMENT& Statement, StringId Use) {
  return {true,
          IsDateOrTime(Statement) ? FourArrows : TwoArrows,
          {CdlMsg::MoveHighlight, Use, ExitText()},
          {CanBeStepped(Statement) ? StringId(CdlMsg::AdjustValue) : Blank}};
}

KeyHelp WhileChoosing(StringId Raise, StringId Lower) {
  return {false,
          TwoArrows,
          {CdlMsg::MoveHighlight, CdlMsg::CompleteEntry, CdlMsg::ExitEntry},
          {Raise, Blank, Lower}};
}

KeyHelp WhileTyping(const std::array<StringId, CellCount>& Upper) {
  return {false, {}, {Blank, CdlMsg::CompleteEntry, CdlMsg::ExitEntry}, Upper};
}

std::optional<KeyHelp> KeyHelpFor(const FORM_DISPLAY_STATEMENT& Statement, bool Editing) {
  const KeyHelp Selectable = WhileMoving(Statement, CdlMsg::SelectEntry);
  switch (KindOf(Statement)) {
    case EFI_IFR_ONE_OF_OP: return Editing ? WhileChoosing(Blank, Blank) : Selectable;
    case EFI_IFR_ORDERED_LIST_OP:
      return Editing ? WhileChoosing(CdlMsg::MoveSelectionUp, CdlMsg::MoveSelectionDown) : Selectable;
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP: {
      const bool IsHex = (FlagsOf(Statement) & EFI_IFR_DISPLAY_UINT_HEX) != 0;
      const StringId Digits = IsHex ? StringId(CdlMsg::HexadecimalDigits) : StringId(CdlMsg::DecimalDigits);
      return Editing ? WhileTyping({Blank, Digits, Blank}) : Selectable;
    }
    case EFI_IFR_CHECKBOX_OP: return WhileMoving(Statement, CdlMsg::ToggleCheckBox);
    case EFI_IFR_SUBTITLE_OP:
    case EFI_IFR_TEXT_OP: return Editing ? WhileTyping({Blank}) : WhileMoving(Statement, Blank);
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_RESET_BUTTON_OP:
    case EFI_IFR_STRING_OP: return Editing ? WhileTyping({Blank}) : Selectable;
    case EFI_IFR_REF_OP: return Editing ? KeyHelp{false, {}, {Blank, Blank, Blank}, {Blank}} : Selectable;
    default: return std::nullopt;
  }
}

// Nothing for a statement of an unknown kind, whose footer stays as it was.
std::optional<KeyHelp> FooterFor(const FORM_DISPLAY_STATEMENT* Statement, bool Editing) {
  if (Statement == nullptr) {
    return KeyHelp{true, {}, {Blank, Blank, ExitText()}, {Blank}};
  }
  return KeyHelpFor(*Statement, Editing);
}

class Footer {
public:
  void Print(FORM_DISPLAY_FORM& Form, const KeyHelp& Help) const {
    CdlPrintHotKeyHelp(Form, Help.ShowsHotKeys);
    CdlPrintStringAt(mEdges[First], mLowerRow, Help.Arrows);
    for (const Cell Which : {First, Second, Third}) {
      const UINTN Indent = Which == First ? Help.Arrows.size() : 0;
      PrintCell(mEdges[Which] + Indent, mEdges[Which + 1], mLowerRow, CdlString(Help.Lower[Which]));
    }
    for (const Cell Which : {First, Third, Second}) {
      // The list of valid digits is wider than its cell, and runs on into the blank one beside it.
      const bool RunsOn = Which == Second && Help.Upper[Third] == Blank;
      if (Help.Upper[Which]) {
        PrintCell(mEdges[Which], RunsOn ? mEdges.back() : mEdges[Which + 1], mUpperRow,
                  CdlString(Help.Upper[Which]));
      }
    }
  }

  void BlankMargin() const {
    PrintBlanks(mScreen.LeftColumn + 1, mLowerRow, 1);
    PrintBlanks(mScreen.LeftColumn + 1, mUpperRow, 1);
  }

private:
  static void PrintCell(UINTN Column, UINTN End, UINTN Row, std::u16string_view Text) {
    const UINTN Width = Excess(End, Column);
    CdlPrintStringAtWidth(Column, Row, ClipToColumns(Text, Width), Width);
  }

  // Hot keys fill a row from the right, and the rows grow upwards.
  void PrintHotKey(UINTN Index, std::u16string_view Text) const {
    const UINTN Which = Third - Index % HotKeysPerRow;
    const UINTN End = Which == Third ? mEdges[Third] + mThird - 1 : mEdges[Which + 1];
    PrintCell(mEdges[Which], End, mScreen.BottomRow - HotKeyRowFromBottom - Index / HotKeysPerRow, Text);
  }

  void CdlPrintHotKeyHelp(FORM_DISPLAY_FORM& Form, bool Shown) const {
    UINTN Index = 0;
    for (const FORM_DISPLAY_HOTKEY& HotKey : HotKeyList(Form.HotKeyList)) {
      PrintHotKey(Index++, ZStringView(Shown ? HotKey.HelpString : nullptr));
    }
    for (; Shown && Third - Index % HotKeysPerRow != First; ++Index) {
      PrintHotKey(Index, {});
    }
  }

  const EFI_SCREEN_DESCRIPTOR mScreen = CurrentPage().ScreenDimensions;
  const UINTN mThird = WidthOf(mScreen) / CellCount;
  const UINTN mUpperRow = mScreen.BottomRow - CurrentPage().FooterHeight;
  const UINTN mLowerRow = mScreen.BottomRow - LowerRowFromBottom;
  const std::array<UINTN, CellCount + 1> mEdges{mScreen.LeftColumn + 2, mScreen.LeftColumn + mThird,
                                                mScreen.LeftColumn + 2 * mThird, mScreen.RightColumn - 1};
};

}  // namespace

void CdlRefreshKeyHelp(FORM_DISPLAY_FORM& Form, const FORM_DISPLAY_STATEMENT* Statement, bool Editing) {
  SetColour(KeyHelpColour);
  if (IsModal(Form)) {
    return;
  }
  const Footer Cells;
  Cells.BlankMargin();
  if (const std::optional<KeyHelp> Help = FooterFor(Statement, Editing)) {
    Cells.Print(Form, *Help);
  }
}

void CdlMoveKeyHelp(FORM_DISPLAY_FORM& Form, const FORM_DISPLAY_STATEMENT* Shown,
                    const FORM_DISPLAY_STATEMENT* Statement) {
  if (FooterFor(Shown, false) != FooterFor(Statement, false)) {
    return CdlRefreshKeyHelp(Form, Statement, false);
  }
  SetColour(KeyHelpColour);
}

}  // namespace painter
