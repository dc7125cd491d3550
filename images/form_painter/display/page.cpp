#include "form_painter/display/page.h"

#include "form_painter/display/front_page.h"
#include "form_painter/display/library.h"

namespace painter {
namespace {

constexpr UINTN TitleHeight = 3;
constexpr UINTN LeastFooterHeight = 4;

// What an area that the browser asks for must exceed.
constexpr UINTN FrameColumns = 2;
constexpr UINTN RowsBesideFooter = 10;

// One row of statements, and those of the two scroll arrows.
constexpr UINTN LeastStatementRows = 3;

constinit PageGeometry gPage;
constinit bool gCdlFullRepaint = true;

EFI_SCREEN_DESCRIPTOR WholeConsole() {
  EFI_SCREEN_DESCRIPTOR Screen{};
  Ignore(
      gST->ConOut->QueryMode(gST->ConOut, gST->ConOut->Mode->Mode, &Screen.RightColumn, &Screen.BottomRow));
  return Screen;
}

// The console's own clearing leaves the same blank cells as printing blanks over every row, without
// sending thousands of them; an area smaller than the console is cleared line by line.
void ClearWholeScreen(const EFI_SCREEN_DESCRIPTOR& Screen) {
  const EFI_SCREEN_DESCRIPTOR Console = WholeConsole();
  const bool IsConsole = Screen.RightColumn == Console.RightColumn && Screen.BottomRow == Console.BottomRow;
  SetColour(ErasedColour);
  if (!IsConsole || IsError(gST->ConOut->ClearScreen(gST->ConOut))) {
    CdlClearLines(0, Screen.RightColumn, 0, Screen.BottomRow - 1, ErasedColour);
  }
}

EFI_STATUS CdlInitScreenDimensions(FORM_DISPLAY_FORM& Form) {
  gPage.FooterHeight = HotKeyList(Form.HotKeyList).Count() / HotKeysPerRow + LeastFooterHeight;
  gPage.ScreenDimensions = WholeConsole();
  if (Form.ScreenDimensions == nullptr) {
    return EFI_SUCCESS;
  }
  const EFI_SCREEN_DESCRIPTOR& Wanted = *Form.ScreenDimensions;
  if (Wanted.RightColumn > gPage.ScreenDimensions.RightColumn ||
      Wanted.BottomRow > gPage.ScreenDimensions.BottomRow ||
      Excess(Wanted.RightColumn, Wanted.LeftColumn) <= FrameColumns ||
      Excess(Wanted.BottomRow, Wanted.TopRow) <= gPage.FooterHeight + RowsBesideFooter) {
    return EFI_INVALID_PARAMETER;
  }
  gPage.ScreenDimensions = Wanted;
  return EFI_SUCCESS;
}

Box FooterBox() {
  const auto [Left, Right, Top, Bottom] = gPage.ScreenDimensions;
  return {Left, Right, Excess(Bottom, gPage.FooterHeight + 1), Excess(Bottom, 2)};
}

EFI_STATUS CdlPrintFramework(const FORM_DISPLAY_FORM& Form, FormStrings& Strings) {
  const auto [Left, Right, Top, Bottom] = gPage.ScreenDimensions;
  const Box TitleBox{Left, Right, Top, Top + TitleHeight - 1};
  const String WholeTitle = TRY(Strings.Fetch(StringId(Form.FormTitle)));
  const std::u16string_view Title = ClipToColumns(WholeTitle.View(), Excess(TitleBox.InnerWidth(), 1));
  const UINTN TitleColumn = (Right + Left - ColumnsOf(Title) - 1) / 2;

  SetColour(FrameColour);
  TitleBox.DrawFrame();
  PrintBlanks(Left + 1, Top + 1, Excess(TitleColumn, Left + 1));
  CdlPrintStringAtWidth(TitleColumn, Top + 1, Title, Right - TitleColumn - 1);
  FooterBox().DrawFrame();
  return EFI_SUCCESS;
}

}  // namespace

const PageGeometry& CurrentPage() {
  if (gPage.ScreenDimensions.RightColumn == 0 || gPage.ScreenDimensions.BottomRow == 0) {
    gPage.ScreenDimensions = WholeConsole();
  }
  return gPage;
}

Result<EFI_SCREEN_DESCRIPTOR> CdlDisplayPageFrame(FORM_DISPLAY_FORM& Form, FormStrings& Strings) {
  TRY(CdlInitScreenDimensions(Form));
  gPage.Class = CdlScanFormOpcodes(Form);
  const bool IsFrontPage = gPage.Class == FORMSET_CLASS_FRONT_PAGE;

  const EFI_SCREEN_DESCRIPTOR& Screen = gPage.ScreenDimensions;
  const EFI_SCREEN_DESCRIPTOR Statements{Screen.LeftColumn, Screen.RightColumn,
                                         Screen.TopRow + (IsFrontPage ? BannerHeight : TitleHeight),
                                         FooterBox().Top};
  if (Statements.BottomRow < Statements.TopRow + LeastStatementRows) {
    return Failure(EFI_INVALID_PARAMETER);
  }

  if (std::exchange(gCdlFullRepaint, false) || IsModal(Form)) {
    ClearWholeScreen(Screen);
  }
  if (IsModal(Form)) {
    return Statements;
  }
  if (IsFrontPage) {
    TRY(CdlPrintBanner(Screen, Strings));
    FooterBox().Fill(KeyHelpColour);
  } else {
    TRY(CdlPrintFramework(Form, Strings));
  }
  CdlUpdateStatusBar(StatusMessage::ConfigurationChanged, Form.SettingChanged != 0);
  return Statements;
}

void CdlClearDisplayPage() {
  SetColour(PlainColour);
  Ignore(gST->ConOut->ClearScreen(gST->ConOut));
  gCdlFullRepaint = true;
}

void CdlUpdateStatusBar(StatusMessage Which, bool Shown) {
  const EFI_SCREEN_DESCRIPTOR& Screen = gPage.ScreenDimensions;
  const bool IsInputError = Which == StatusMessage::InputError;
  const UINTN Column = Screen.LeftColumn + WidthOf(Screen) / 3 * (IsInputError ? 1 : 2);
  const UINTN Row = Screen.BottomRow - 1;

  // A write to the screen's last cell would scroll the page.
  const UINTN Room = Excess(Screen.RightColumn, Column + 1);
  const std::u16string_view Text =
      IsInputError ? CdlString(CdlMsg::InputError) : CdlString(CdlMsg::ConfigurationChanged);
  if (Shown) {
    SetColour(IsInputError ? InputErrorColour : ChangedColour);
    CdlPrintStringAt(Column, Row, ClipToColumns(Text, Room));
  } else {
    SetColour(ErasedColour);
    PrintBlanks(Column, Row, std::min(ColumnsOf(Text) + 1, Room));
  }
}

bool CdlFormExitPolicy() { return gPage.Class != FORMSET_CLASS_FRONT_PAGE; }

}  // namespace painter
