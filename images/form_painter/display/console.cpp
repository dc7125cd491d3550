#include "form_painter/display/console.h"

#include <algorithm>

#include "base/memory.h"

namespace painter {
namespace {

constexpr UINTN WideAttribute = 0x80;
constexpr UINTN RunLength = 128;

// A run of one character, ended by a terminator, whose last Count characters make a string.
struct Repeated {
  explicit constexpr Repeated(CHAR16 Shown) : Character(Shown) {
    std::ranges::fill(Run, Character);
    Run.back() = CHAR_NULL;
  }

  std::u16string_view Last(UINTN Count) const { return {Run.data() + RunLength - 1 - Count, Count}; }

  CHAR16 Character;
  std::array<CHAR16, RunLength> Run{};
};

// Most of what the painter prints is blanks, and every frame is lines: they are copied from runs made once,
// or printed straight from them, rather than filled character by character.
constexpr Repeated Blanks(u' ');
constexpr Repeated Lines(BOXDRAW_HORIZONTAL);

const Repeated* RunOf(CHAR16 Character) {
  return Character == Blanks.Character ? &Blanks : Character == Lines.Character ? &Lines : nullptr;
}

// Gathers characters, so that the console gets whole runs.
class Output : Pinned {
public:
  ~Output() { Flush(); }

  // Runs are filled and copied a block at a time: a loop over their characters would be a comparison for
  // each of them, and the painter writes thousands at every form.
  void Put(CHAR16 Character, UINTN Count = 1) {
    if (const Repeated* Run = RunOf(Character)) {
      for (UINTN Taken = 0; Count > 0; Count -= Taken) {
        Taken = std::min(Count, RunLength - 1);
        Put(Run->Last(Taken));
      }
      return;
    }
    while (Count > 0) {
      const UINTN Taken = std::min(Count, Room());
      SetMem16(&mRun[mLength], Taken * sizeof(CHAR16), Character);
      Count -= Taken;
      Added(Taken);
    }
  }

  // A run that is all there is to print goes to the console as it is.
  void PutAlone(CHAR16 Character, UINTN Count) {
    const Repeated* Run = RunOf(Character);
    if (mLength == 0 && Run != nullptr && Count != 0 && Count < RunLength) {
      Ignore(gST->ConOut->OutputString(gST->ConOut, Run->Last(Count).data()));
    } else {
      Put(Character, Count);
    }
  }

  void Put(std::u16string_view Text) {
    while (!Text.empty()) {
      const UINTN Taken = std::min(Text.size(), Room());
      CopyMem(&mRun[mLength], Text.data(), Taken * sizeof(CHAR16));
      Text.remove_prefix(Taken);
      Added(Taken);
    }
  }

  void UseGlyphWidth(UINTN GlyphWidth) {
    const UINTN Current = gST->ConOut->Mode->Attribute;
    const UINTN Wanted = GlyphWidth > 1 ? Current | WideAttribute : Current & ~WideAttribute;
    if (Wanted != Current) {
      Flush();
      SetColour(Wanted);
    }
  }

private:
  // The last place is the terminator's.
  UINTN Room() const { return mRun.size() - 1 - mLength; }

  void Added(UINTN Count) {
    mLength += Count;
    if (Room() == 0) {
      Flush();
    }
  }

  void Flush() {
    if (mLength != 0) {
      mRun[std::exchange(mLength, 0)] = CHAR_NULL;
      Ignore(gST->ConOut->OutputString(gST->ConOut, mRun.data()));
    }
  }

  std::array<CHAR16, RunLength> mRun;
  UINTN mLength = 0;
};

// Glyph markers and control characters lie at the two ends of the range of characters, so that one test on
// each side passes over the others.
constexpr bool IsPrintedAsItIs(CHAR16 Character) {
  return Character >= u' ' && Character < NarrowGlyphMarker;
}

// The characters in front of the first glyph marker or control character.
UINTN PlainLength(std::u16string_view Text) {
  UINTN Length = 0;
  while (Length < Text.size() && IsPrintedAsItIs(Text[Length])) {
    ++Length;
  }
  return Length;
}

bool StartAt(UINTN Column, UINTN Row) {
  return Column == AtCursor || !IsError(gST->ConOut->SetCursorPosition(gST->ConOut, Column, Row));
}

void DrawEdge(const Box& Frame, UINTN Row, CHAR16 LeftCorner, CHAR16 RightCorner) {
  if (StartAt(Frame.Left, Row)) {
    Output Edge;
    Edge.UseGlyphWidth(1);
    Edge.Put(LeftCorner);
    Edge.Put(BOXDRAW_HORIZONTAL, Frame.InnerWidth());
    Edge.Put(RightCorner);
  }
}

}  // namespace

void SetColour(UINTN Attribute) { Ignore(gST->ConOut->SetAttribute(gST->ConOut, Attribute)); }
void ShowCursor(bool Visible) { Ignore(gST->ConOut->EnableCursor(gST->ConOut, Visible)); }
void MoveCursor(UINTN Column, UINTN Row) { Ignore(StartAt(Column, Row)); }

SavedConsoleState::~SavedConsoleState() {
  SetColour(mAttribute);
  ShowCursor(mCursorVisible);
}

UINTN PrintAtPosition(UINTN Column, UINTN Row, TextLine Line, UINTN Width) {
  if (!StartAt(Column, Row)) {
    return 0;
  }
  Output Text;
  UINTN GlyphWidth = Line.GlyphWidth;
  UINTN Columns = 0;
  Text.UseGlyphWidth(GlyphWidth);
  for (std::u16string_view Rest = Line.Text; !Rest.empty();) {
    const std::u16string_view Run = Rest.substr(0, PlainLength(Rest));
    Text.Put(Run);
    Columns += Run.size() * GlyphWidth;
    Rest.remove_prefix(Run.size());
    if (Rest.empty()) {
      break;
    }
    const CHAR16 Special = Rest.front();
    Rest.remove_prefix(1);
    if (IsGlyphMarker(Special)) {
      GlyphWidth = GlyphWidthAfter(Special);
      Text.UseGlyphWidth(GlyphWidth);
    } else {
      // A control character was measured as a column like any other, and shows as a blank there: a line
      // feed, a carriage return or a backspace would take the cursor off the row, and a line feed on the
      // last row scrolls the whole screen.
      Text.Put(Special < u' ' ? u' ' : Special);
      Columns += GlyphWidth;
    }
  }
  if (Width > Columns) {
    Text.UseGlyphWidth(1);
    Text.Put(u' ', Width - Columns);
  }
  return Columns;
}

void CdlPrintStringAt(UINTN Column, UINTN Row, std::u16string_view Text) {
  PrintAtPosition(Column, Row, {Text});
}

void CdlPrintStringAtWidth(UINTN Column, UINTN Row, std::u16string_view Text, UINTN Width) {
  PrintAtPosition(Column, Row, {Text}, Width);
}

void CdlPrintCharAt(UINTN Column, UINTN Row, CHAR16 Character, UINTN Count) {
  if (StartAt(Column, Row)) {
    Output Text;
    Text.UseGlyphWidth(1);
    Text.PutAlone(Character, Count);
  }
}

void CdlClearLines(UINTN LeftColumn, UINTN RightColumn, UINTN TopRow, UINTN BottomRow, UINTN Attribute) {
  SetColour(Attribute);
  for (UINTN Row = TopRow; Row <= BottomRow; ++Row) {
    PrintBlanks(LeftColumn, Row, Excess(RightColumn, LeftColumn));
  }
  MoveCursor(LeftColumn, TopRow);
}

void Box::DrawFrame() const {
  DrawEdge(*this, Top, BOXDRAW_DOWN_RIGHT, BOXDRAW_DOWN_LEFT);
  for (UINTN Row = Top + 1; Row < Bottom; ++Row) {
    CdlPrintCharAt(Left, Row, BOXDRAW_VERTICAL);
    CdlPrintCharAt(Right - 1, Row, BOXDRAW_VERTICAL);
  }
  DrawEdge(*this, Bottom, BOXDRAW_UP_RIGHT, BOXDRAW_UP_LEFT);
}

}  // namespace painter
