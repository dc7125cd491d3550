#include "form_painter/text/lines.h"

#include <algorithm>

namespace painter {

std::optional<TextLine> LineCutter::CutLineToWidth() {
  // An ordered list ends each entry like this; after a cut at a blank it must not make an empty line.
  if (mRest.size() >= 2 && mRest[0] == NarrowGlyphMarker && mRest[1] == CHAR_CARRIAGE_RETURN) {
    mRest.remove_prefix(2);
  }
  if (mRest.empty() || mLineWidth == 0) {
    return std::nullopt;
  }
  const UINTN StartGlyph = mGlyphWidth;
  const std::u16string_view Line = mRest.substr(0, MeasureLine());
  mRest.remove_prefix(Line.size());
  SkipLineBreak();
  return TextLine{Line, StartGlyph};
}

// Gives the length of the next line, and leaves the glyph width as it is at the line's end.
UINTN LineCutter::MeasureLine() {
  UINTN Columns = 0;
  UINTN LastSpace = 0;
  UINTN GlyphAtSpace = mGlyphWidth;
  for (UINTN Count = 0; Count < mRest.size(); ++Count) {
    const CHAR16 Character = mRest[Count];
    if (Character == CHAR_LINEFEED || Character == CHAR_CARRIAGE_RETURN) {
      return Count;
    }
    if (IsGlyphMarker(Character)) {
      mGlyphWidth = GlyphWidthAfter(Character);
      continue;
    }
    // The first glyph is taken even if it is too wide, or the text would never end.
    if (Columns != 0 && Columns + mGlyphWidth > mLineWidth) {
      if (LastSpace == 0) {
        return Count;
      }
      mGlyphWidth = GlyphAtSpace;
      return LastSpace;
    }
    Columns += mGlyphWidth;
    if (Character == u' ') {
      LastSpace = Count;
      GlyphAtSpace = mGlyphWidth;
    }
  }
  return mRest.size();
}

// A blank, or a line end of one or two characters.
void LineCutter::SkipLineBreak() {
  if (mRest.empty()) {
    return;
  }
  const CHAR16 First = mRest.front();
  if (First == u' ') {
    mRest.remove_prefix(1);
  } else if (First == CHAR_LINEFEED || First == CHAR_CARRIAGE_RETURN) {
    const CHAR16 Pair = First == CHAR_LINEFEED ? CHAR_CARRIAGE_RETURN : CHAR_LINEFEED;
    mRest.remove_prefix(mRest.size() >= 2 && mRest[1] == Pair ? 2 : 1);
  }
}

UINTN RowsOf(std::u16string_view Text, UINTN LineWidth) {
  UINTN Rows = 0;
  for (LineCutter Lines(Text, LineWidth); Lines.CutLineToWidth();) {
    ++Rows;
  }
  return std::max<UINTN>(Rows, 1);
}

}  // namespace painter
