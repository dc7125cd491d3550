#include "form_painter/text/lines.h"

#include "base/text.h"

namespace painter {

std::optional<TextLine> LineCutter::CutLineToWidth() {
  // An ordered list ends each entry like this; after a cut at a blank it must not make an empty line.
  constexpr std::array MarkedReturn{NarrowGlyphMarker, CHAR_CARRIAGE_RETURN};
  ConsumePrefix(mRest, {MarkedReturn.data(), MarkedReturn.size()});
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

void LineCutter::SkipLineBreak() {
  for (const std::u16string_view Break : {u" ", u"\n\r", u"\r\n", u"\n", u"\r"}) {
    if (ConsumePrefix(mRest, Break)) {
      return;
    }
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
