// A line being typed, kept in step with its picture on the screen.
#pragma once

#include "base/string.h"

namespace shell {

struct ScreenSize {
  UINTN Columns;
  UINTN Rows;
};

// 80 by 25 for a console that cannot tell.
ScreenSize CurrentScreenSize();

class EditedLine {
public:
  // An empty line at the console's cursor. It will hold less than Capacity characters, and always fit on
  // the screen with the cursor behind it.
  static Result<EditedLine> AtCursor(UINTN Capacity);

  ZStringView Text() const { return mText; }
  ScreenSize Screen() const { return mScreen; }

  void Type(CHAR16 Character, bool Insert);
  void DeleteBeforeCursor();
  void DeleteAtCursor();

  // Replaces everything from Index on by as much of Tail as fits, and puts the cursor at the end.
  void ReplaceFrom(UINTN Index, std::u16string_view Tail);

  // Empties the line, and leaves its picture where it is.
  void Abandon() {
    mText.Clear();
    mCursor = 0;
  }

  void CursorStepBack() { mCursor -= mCursor > 0 ? 1 : 0; }
  void CursorStepForward() { mCursor += mCursor < mText.size() ? 1 : 0; }
  void CursorToStart() { mCursor = 0; }
  void CursorToEnd() { mCursor = mText.size(); }

  // Moves the console's cursor to where the line's is.
  void ShowCursor() const { PlaceCursorAt(mCursor); }

private:
  void Change(UINTN Index, UINTN Count, std::u16string_view Replacement);
  void PlaceCursorAt(UINTN Index) const;

  String mText;
  UINTN mLongest = 0;
  UINTN mCursor = 0;
  ScreenSize mScreen{};
  UINTN mStartColumn = 0;
  UINTN mStartRow = 0;
};

}  // namespace shell
