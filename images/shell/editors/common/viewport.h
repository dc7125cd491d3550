// The window through which the work area looks at a buffer.
#pragma once

#include "shell/editors/common/screen.h"

namespace shell::editor {

class Viewport {
public:
  // The place of the buffer that the work area's first cell shows.
  EDITOR_POSITION LowVisibleRange() const { return mLow; }

  // Scrolls if Cursor has left the window, and gives its cell. The cursor then keeps its screen row, and its
  // column too, except that going out to the right leaves it at the right edge.
  EDITOR_POSITION Follow(EDITOR_POSITION Cursor, const Screen& Display) {
    if (Cursor.Row < mLow.Row || Cursor.Row >= mLow.Row + Display.WorkRows()) {
      mLow.Row = StartFor(Cursor.Row, mCursor.Row - mLow.Row);
    }
    if (Cursor.Column < mLow.Column) {
      mLow.Column = StartFor(Cursor.Column, mCursor.Column - mLow.Column);
    } else if (Cursor.Column >= mLow.Column + Display.Columns()) {
      mLow.Column = StartFor(Cursor.Column, Display.Columns() - 1);
    }
    mCursor = Cursor;
    return {Cursor.Row - mLow.Row + Screen::FirstWorkRow, Cursor.Column - mLow.Column + 1};
  }

  EDITOR_POSITION PlaceUnder(EDITOR_POSITION Cell) const {
    return {mLow.Row + Cell.Row - Screen::FirstWorkRow, mLow.Column + Cell.Column - 1};
  }

private:
  // Where the window begins if Place lies Distance cells into it, or as near as it can.
  static UINTN StartFor(UINTN Place, UINTN Distance) { return Place > Distance ? Place - Distance : 1; }

  EDITOR_POSITION mLow;
  EDITOR_POSITION mCursor;
};

}  // namespace shell::editor
