// Printing at a position. It needs no memory and cannot fail: what would start outside the screen is left
// out.
#pragma once

#include "base/keyboard.h"
#include "base/scope.h"
#include "base/services.h"
#include "form_painter/display/colours.h"
#include "form_painter/text/lines.h"
#include "uefi/form_browser.h"

namespace painter {

constexpr UINTN WidthOf(const EFI_SCREEN_DESCRIPTOR& Area) { return Area.RightColumn - Area.LeftColumn; }
constexpr UINTN HeightOf(const EFI_SCREEN_DESCRIPTOR& Area) { return Area.BottomRow - Area.TopRow; }

void SetColour(UINTN Attribute);
void ShowCursor(bool Visible);
void MoveCursor(UINTN Column, UINTN Row);

// Puts the colour and the cursor's visibility back.
class SavedConsoleState : Pinned {
public:
  ~SavedConsoleState();

private:
  INT32 mAttribute = gST->ConOut->Mode->Attribute;
  bool mCursorVisible = gST->ConOut->Mode->CursorVisible != 0;
};

// As a column: go on where the last print ended.
inline constexpr UINTN AtCursor = SIZE_MAX;

// Obeys the glyph markers, shows a control character as a blank so that the text keeps to its row, and adds
// blanks up to Width columns. Gives the columns of the text itself.
UINTN PrintAtPosition(UINTN Column, UINTN Row, TextLine Line, UINTN Width = 0);

void CdlPrintStringAt(UINTN Column, UINTN Row, std::u16string_view Text);
void CdlPrintStringAtWidth(UINTN Column, UINTN Row, std::u16string_view Text, UINTN Width);
void CdlPrintCharAt(UINTN Column, UINTN Row, CHAR16 Character, UINTN Count = 1);
inline void PrintBlanks(UINTN Column, UINTN Row, UINTN Count) { CdlPrintCharAt(Column, Row, u' ', Count); }

// BottomRow is cleared too, RightColumn is not. The colour stays set.
void CdlClearLines(UINTN LeftColumn, UINTN RightColumn, UINTN TopRow, UINTN BottomRow, UINTN Attribute);

// A frame from its left column to the one before Right, and from its top row to its bottom row.
struct Box {
  // What the frame adds, in either direction.
  static constexpr UINTN FrameSize = 2;

  UINTN Left;
  UINTN Right;
  UINTN Top;
  UINTN Bottom;

  // Leaves the inside alone.
  void DrawFrame() const;
  void Fill(UINTN Attribute) const { CdlClearLines(Left, Right, Top, Bottom, Attribute); }
  UINTN InnerWidth() const { return Excess(Right, Left + FrameSize); }
};

}  // namespace painter
