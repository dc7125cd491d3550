#include "shell/core/console/edited_line.h"

#include "base/services.h"
#include "shell/core/console/output_text.h"

namespace shell {

ScreenSize CurrentScreenSize() {
  constexpr ScreenSize SmallestMode{80, 25};
  ScreenSize Size{};
  const EFI_STATUS Status =
      gST->ConOut->QueryMode(gST->ConOut, gST->ConOut->Mode->Mode, &Size.Columns, &Size.Rows);
  return IsError(Status) || Size.Columns == 0 || Size.Rows < 2 ? SmallestMode : Size;
}

Result<EditedLine> EditedLine::AtCursor(UINTN Capacity) {
  EditedLine Line;
  Line.mScreen = CurrentScreenSize();
  const auto [Columns, Rows] = Line.mScreen;
  Line.mStartColumn = std::min<UINTN>(gST->ConOut->Mode->CursorColumn, Columns - 1);
  Line.mStartRow = std::min<UINTN>(gST->ConOut->Mode->CursorRow, Rows - 1);
  Line.mLongest = std::min(Capacity, (Rows - 1) * Columns - Line.mStartColumn) - 1;
  TRY(Line.mText.Reserve(Line.mLongest + 1));
  return Line;
}

void EditedLine::Type(CHAR16 Character, bool Insert) {
  const UINTN Overwritten = Insert || mCursor == mText.size() ? 0 : 1;
  if (mText.size() - Overwritten < mLongest) {
    Change(mCursor++, Overwritten, {&Character, 1});
  }
}

void EditedLine::DeleteBeforeCursor() {
  if (mCursor > 0) {
    Change(--mCursor, 1, {});
  }
}

void EditedLine::DeleteAtCursor() {
  if (mCursor < mText.size()) {
    Change(mCursor, 1, {});
  }
}

void EditedLine::ReplaceFrom(UINTN Index, std::u16string_view Tail) {
  Change(Index, mText.size() - Index, Tail.substr(0, mLongest - Index));
  CursorToEnd();
}

void EditedLine::Change(UINTN Index, UINTN Count, std::u16string_view Replacement) {
  const UINTN OldLength = mText.size();

  // The room is reserved, so neither change can fail.
  Ignore(mText.Replace(Index, Count, Replacement));
  const UINTN NewLength = mText.size();

  // Blanks wipe out what the line has lost. One also follows a line that ends with its row, since a
  // serial terminal does not wrap, or scroll, until it gets another character.
  const bool EndsRow = NewLength != 0 && (mStartColumn + NewLength) % mScreen.Columns == 0;
  Ignore(mText.Resize(std::max(OldLength, NewLength + (EndsRow ? 1 : 0)), u' '));
  PlaceCursorAt(Index);
  Ignore(OutputText(*gST->ConOut, mText.View().After(Index)));
  mText.Truncate(NewLength);

  // Writing past the bottom row has scrolled the start of the line up.
  const UINTN RowsBelowStart = (mStartColumn + NewLength) / mScreen.Columns;
  mStartRow = std::min(mStartRow, mScreen.Rows - 1 - RowsBelowStart);
}

void EditedLine::PlaceCursorAt(UINTN Index) const {
  const UINTN Offset = mStartColumn + Index;
  Ignore(gST->ConOut->SetCursorPosition(gST->ConOut, Offset % mScreen.Columns,
                                        mStartRow + Offset / mScreen.Columns));
}

}  // namespace shell
