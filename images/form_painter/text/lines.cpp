#include "form_painter/text/lines.h"

#include <algorithm>
#include <iterator>

namespace painter {
namespace {

// Line ends, blanks and glyph markers lie at the two ends of the range of characters, so that one test on
// each side tells of most characters that they are none of these: the cutter reads every character of
// every prompt and help text that a page shows.
constexpr bool MayBreakOrMark(CHAR16 Character) {
  return Character <= u' ' || Character >= NarrowGlyphMarker;
}

// Whether a character is printed as it is or is a blank, in one comparison: the loop that passes over
// them sees most characters of a text.
constexpr bool IsPlainOrBlank(CHAR16 Character) {
  return static_cast<CHAR16>(Character - u' ') < static_cast<CHAR16>(NarrowGlyphMarker - u' ');
}
static_assert(IsPlainOrBlank(u' ') && !IsPlainOrBlank(u' ' - 1) && IsPlainOrBlank(NarrowGlyphMarker - 1) &&
              !IsPlainOrBlank(NarrowGlyphMarker));

}  // namespace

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
  for (auto Next = mRest.begin(); Next != mRest.end(); ++Next) {
    // Plain characters and blanks that surely fit need nothing but counting, and the last of the blanks
    // is where a cut may come; the first glyph always fits.
    const UINTN Room = Columns == 0 ? std::max<UINTN>(mLineWidth / mGlyphWidth, 1)
                                    : Excess(mLineWidth, Columns) / mGlyphWidth;
    const auto Last = Next + std::min(Room, static_cast<UINTN>(mRest.end() - Next));
    const auto Fitting = std::find_if_not(Next, Last, IsPlainOrBlank);
    const auto Blank = std::find(std::make_reverse_iterator(Fitting), std::make_reverse_iterator(Next), u' ');
    if (Blank.base() != Next) {
      LastSpace = static_cast<UINTN>(Blank.base() - 1 - mRest.begin());
      GlyphAtSpace = mGlyphWidth;
    }
    Columns += static_cast<UINTN>(Fitting - Next) * mGlyphWidth;
    Next = Fitting;
    if (Next == mRest.end()) {
      break;
    }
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
