#include "hii/pop_up.h"

#include "base/arithmetic.h"
#include "base/assert.h"
#include "base/keyboard.h"
#include "base/services.h"
#include "base/text_builder.h"

namespace {

constexpr std::u16string_view Ellipsis = u"...";

// The frame, and below it the last row, where writing might scroll the screen.
constexpr UINTN ReservedRows = 3;
constexpr UINTN FrameColumns = 2;

struct ScreenSize {
  UINTN Columns = 80;
  UINTN Rows = 25;
};

ScreenSize CurrentScreenSize() {
  ScreenSize Size;
  const EFI_STATUS Status =
      gST->ConOut->QueryMode(gST->ConOut, gST->ConOut->Mode->Mode, &Size.Columns, &Size.Rows);
  return IsError(Status) ? ScreenSize() : Size;
}

// Draws row after row.
class Box {
public:
  Box(UINTN Column, UINTN Row, UINTN InnerWidth) : mColumn(Column), mRow(Row), mInnerWidth(InnerWidth) {}

  void DrawBorder(CHAR16 Left, CHAR16 Right) {
    DrawFrameRow(Left, BOXDRAW_HORIZONTAL, Right);
    ++mRow;
  }

  void DrawLine(std::u16string_view Line) {
    DrawFrameRow(BOXDRAW_VERTICAL, u' ', BOXDRAW_VERTICAL);
    const DisplayWidth Fitting = ConsoleStringDisplayWidth(Line, mInnerWidth);
    if (Fitting.Length == Line.size()) {
      Write(1 + (mInnerWidth - Fitting.Columns) / 2, TextBuilder().Append(Line));
    } else {
      const UINTN Kept = Excess(Fitting.Length, Ellipsis.size());
      Write(1, TextBuilder().Append(Line.substr(0, Kept)).Append(Ellipsis.substr(0, Fitting.Length - Kept)));
    }
    ++mRow;
  }

private:
  void DrawFrameRow(CHAR16 Left, CHAR16 Fill, CHAR16 Right) const {
    Write(0, TextBuilder().Append(Left).Append(Fill, mInnerWidth).Append(Right));
  }

  void Write(UINTN Indent, const TextBuilder& Text) const {
    Ignore(gST->ConOut->SetCursorPosition(gST->ConOut, mColumn + Indent, mRow));
    Ignore(gST->ConOut->OutputString(gST->ConOut, Text.View().c_str()));
  }

  UINTN mColumn;
  UINTN mRow;
  UINTN mInnerWidth;
};

void DrawCentered(std::span<const std::u16string_view> Lines) {
  UINTN MaxLength = 0;
  for (const std::u16string_view Line : Lines) {
    MaxLength = std::max(MaxLength, ConsoleStringDisplayWidth(Line).Columns);
  }
  ASSERT(MaxLength != 0);

  const ScreenSize Screen = CurrentScreenSize();
  const UINTN FreeColumns = Excess(Screen.Columns, FrameColumns);
  const UINTN FreeRows = Excess(Screen.Rows, ReservedRows);
  Box Frame(Excess(FreeColumns, MaxLength) / 2, Excess(FreeRows, Lines.size()) / 2,
            std::min(MaxLength, FreeColumns));
  Frame.DrawBorder(BOXDRAW_DOWN_RIGHT, BOXDRAW_DOWN_LEFT);
  for (const std::u16string_view Line : Lines.first(std::min(Lines.size(), FreeRows))) {
    Frame.DrawLine(Line);
  }
  Frame.DrawBorder(BOXDRAW_UP_RIGHT, BOXDRAW_UP_LEFT);
}

}  // namespace

DisplayWidth ConsoleStringDisplayWidth(std::u16string_view Text, UINTN MaxColumns) {
  DisplayWidth Width{};
  UINTN Step = 1;
  for (const CHAR16 Character : Text) {
    if (Character == NarrowGlyphMarker || Character == WideGlyphMarker) {
      Step = Character == WideGlyphMarker ? 2 : 1;
    } else if (Step <= MaxColumns - Width.Columns) {
      Width.Columns += Step;
    } else {
      break;
    }
    ++Width.Length;
  }
  return Width;
}

void ShowPopUpMessageBox(UINTN Attribute, PopUpLines Lines) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console = gST->ConOut;
  const SIMPLE_TEXT_OUTPUT_MODE Saved = *Console->Mode;
  Ignore(Console->EnableCursor(Console, false));
  Ignore(Console->SetAttribute(Console, Attribute));
  DrawCentered(Lines);
  Ignore(Console->EnableCursor(Console, Saved.CursorVisible));
  Ignore(Console->SetCursorPosition(Console, Saved.CursorColumn, Saved.CursorRow));
  Ignore(Console->SetAttribute(Console, Saved.Attribute));
}

EFI_INPUT_KEY ShowPopUpAndWaitForKey(UINTN Attribute, PopUpLines Lines) {
  ShowPopUpMessageBox(Attribute, Lines);
  return ReadKeyWaiting();
}
