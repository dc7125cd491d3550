// Measuring text that holds narrow and wide glyphs, and cutting it into the lines of a column.
#pragma once

#include <optional>

#include "base/arithmetic.h"
#include "hii/pop_up.h"

namespace painter {

constexpr bool IsGlyphMarker(CHAR16 Character) {
  return Character == NarrowGlyphMarker || Character == WideGlyphMarker;
}
constexpr UINTN GlyphWidthAfter(CHAR16 Marker) { return Marker == WideGlyphMarker ? 2 : 1; }

inline UINTN ColumnsOf(std::u16string_view Text) { return ConsoleStringDisplayWidth(Text).Columns; }

// As much of the front of Text as fits.
inline std::u16string_view ClipToColumns(std::u16string_view Text, UINTN Columns) {
  return Text.substr(0, ConsoleStringDisplayWidth(Text, Columns).Length);
}

// A piece of a longer text, and the glyph width in force where it starts.
struct TextLine {
  std::u16string_view Text;
  UINTN GlyphWidth = 1;
};

// Breaks at line ends, else at the last blank that fits, else inside the word.
class LineCutter {
public:
  LineCutter(std::u16string_view Text, UINTN LineWidth) : mRest(Text), mLineWidth(LineWidth) {}

  // The next line, if one is left.
  std::optional<TextLine> CutLineToWidth();

private:
  UINTN MeasureLine();
  void SkipLineBreak();

  std::u16string_view mRest;
  UINTN mLineWidth;
  UINTN mGlyphWidth = 1;
};

// An empty text still takes one row.
UINTN RowsOf(std::u16string_view Text, UINTN LineWidth);

}  // namespace painter
