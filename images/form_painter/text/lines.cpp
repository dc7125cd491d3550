#include "form_painter/text/lines.h"

#include "base/text.h"

namespace painter {
namespace {

// Line ends, blanks and glyph markers lie at the two ends of the range of characters, so that one test on
// each side tells of most characters that they are none of these: the cutter reads every character of
// every prompt and help text that a page shows.
constexpr bool MayBreakOrMark(CHAR16 Character) {
  return Character <= u' ' || Character >= NarrowGlyphMarker;
}

}  // namespace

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
  for (auto Next = mRest.begin(); Next != mRest.end(); ++Next) {
    const CHAR16 Character = *Next;
    const UINTN Count = static_cast<UINTN>(Next - mRest.begin());
    const bool IsSpecial = MayBreakOrMark(Character);
    if (IsSpecial && (Character == CHAR_LINEFEED || Character == CHAR_CARRIAGE_RETURN)) {
      return Count;
    }
    if (IsSpecial && IsGlyphMarker(Character)) {
      mGlyphWidth = GlyphWidthAfter(Character);
      continue;
    }
    // The first glyph is taken even if it is too wide, or the text would never end.
    if (Columns + mGlyphWidth > mLineWidth && Columns != 0) {
      if (LastSpace == 0) {
        return Count;
      }
      mGlyphWidth = GlyphAtSpace;
      return LastSpace;
    }
    Columns += mGlyphWidth;
    if (IsSpecial && Character == u' ') {
      LastSpace = Count;
      GlyphAtSpace = mGlyphWidth;
    }
  }
  return mRest.size();
}

void LineCutter::SkipLineBreak() {
  if (mRest.empty() || !MayBreakOrMark(mRest.front())) {
    return;
  }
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
