#include "shell/editors/common/screen.h"

#include <algorithm>

#include "base/services.h"
#include "shell/framework/output.h"
#include "uefi/console.h"

namespace shell::editor {
namespace {

constexpr UINTN FewestRows = 3;
constexpr UINTN BackgroundBits = 0x70;
constexpr UINTN BasicColourBits = 0x07;

struct CharacterRange {
  CHAR16 First;
  CHAR16 Last;
};

// A console would obey or swallow these characters, which come from files, instead of giving each a cell:
// controls, combining marks, the marks of direction and the other characters of no width, halves of
// characters beyond 16 bits and the specials.
constexpr CharacterRange Invisible[] = {
    {0x0000, 0x001F},  // C0 controls
    {0x007F, 0x009F},  // DEL and C1 controls
    {0x0300, 0x036F},  // combining diacritical marks
    {0x061C, 0x061C},  // Arabic letter mark
    {0x180E, 0x180E},  // Mongolian vowel separator
    {0x1AB0, 0x1AFF},  // combining diacritical marks extended
    {0x1DC0, 0x1DFF},  // combining diacritical marks supplement
    {0x200B, 0x200F},  // zero-width space, joiners, left-to-right and right-to-left marks
    {0x2028, 0x202E},  // line and paragraph separators, embeddings and overrides
    {0x2060, 0x206F},  // word joiner, invisible operators, isolates and other format characters
    {0x20D0, 0x20FF},  // combining marks for symbols
    {0xD800, 0xDFFF},  // surrogates
    {0xFE00, 0xFE0F},  // variation selectors
    {0xFE20, 0xFE2F},  // combining half marks
    {0xFEFF, 0xFEFF},  // zero-width no-break space
    {0xFFF0, 0xFFFF},  // specials
};

static_assert(std::ranges::is_sorted(Invisible, {}, &CharacterRange::First));

// What stands for a character in its cell. The text itself keeps what it holds.
CHAR16 GlyphFor(CHAR16 Character) {
  if (Character >= u' ' && Character < 0x7F) {
    return Character;
  }
  if (Character == CHAR_TAB) {
    return u' ';
  }
  const auto* Range = std::ranges::upper_bound(Invisible, Character, {}, &CharacterRange::First);
  return Range != std::begin(Invisible) && Character <= std::prev(Range)->Last ? u'.' : Character;
}

void MoveCursor(EDITOR_POSITION Place) {
  Ignore(gST->ConOut->SetCursorPosition(gST->ConOut, Place.Column - 1, Place.Row - 1));
}

void EnableCursor(bool Visible) { Ignore(gST->ConOut->EnableCursor(gST->ConOut, Visible)); }

}  // namespace

EFI_STATUS Screen::Open() {
  mSavedConsoleMode = gST->ConOut->Mode->Mode;
  mColorAttributes = gST->ConOut->Mode->Attribute;
  Ignore(gST->ConOut->ClearScreen(gST->ConOut));
  EnableCursor(true);

  TRY(gST->ConOut->QueryMode(gST->ConOut, mSavedConsoleMode, &mColumns, &mRows));
  if (mRows < FewestRows || mColumns == 0) {
    return EFI_UNSUPPORTED;
  }
  TRY(mWanted.Resize(mRows * mColumns));
  TRY(mShown.Resize(mRows * mColumns));
  return mRun.Resize(mColumns);
}

void Screen::Close() const {
  if (gST->ConOut->Mode->Mode != mSavedConsoleMode) {
    Ignore(gST->ConOut->SetMode(gST->ConOut, mSavedConsoleMode));
  }
  SetStyle(Style::Normal);
  Ignore(gST->ConOut->ClearScreen(gST->ConOut));
}

std::span<Screen::Cell> Screen::CellsAt(EDITOR_POSITION Place, UINTN Count) {
  if (Place.Row == 0 || Place.Row > mRows || Place.Column == 0 || Place.Column > mColumns) {
    return {};
  }
  return std::span(mWanted).subspan(IndexOf(Place), std::min(Count, mColumns - Place.Column + 1));
}

void Screen::EditorBlankScreenLine(UINTN Row, Style Look) {
  std::ranges::fill(CellsAt({Row, 1}, mColumns), Cell{u' ', Look});
}

// Every event blanks the work area, so one row is blanked and copied to the others.
void Screen::BlankWorkArea() {
  if (FirstWorkRow >= mRows) {
    return;
  }
  EditorBlankScreenLine(FirstWorkRow);
  const std::span<const Cell> Blank = CellsAt({FirstWorkRow, 1}, mColumns);
  for (UINTN Row = FirstWorkRow + 1; Row < mRows; ++Row) {
    CopyMem(CellsAt({Row, 1}, mColumns).data(), Blank.data(), Blank.size_bytes());
  }
}

EDITOR_POSITION Screen::Put(EDITOR_POSITION Place, std::u16string_view Text, Style Look) {
  const std::span<Cell> Cells = CellsAt(Place, Text.size());
  for (UINTN Index = 0; Index < Cells.size(); ++Index) {
    Cells[Index] = {GlyphFor(Text[Index]), Look};
  }
  return {Place.Row, Place.Column + Cells.size()};
}

void Screen::Invert(EDITOR_POSITION Place, UINTN Count) {
  for (Cell& Each : CellsAt(Place, Count)) {
    Each.Look = Each.Look == Style::Swapped ? Style::Normal : Style::Swapped;
  }
}

void Screen::SetStyle(Style Look) const {
  UINTN Attribute = mColorAttributes;
  if (Look == Style::Swapped) {
    // Some consoles report their default colours as 0, and black on black cannot be swapped.
    Attribute = Attribute == 0 ? EFI_LIGHTGRAY : Attribute;
    Attribute = EFI_TEXT_ATTR((Attribute & BackgroundBits) >> 4, Attribute & BasicColourBits);
  } else if (Look == Style::Emphasis) {
    Attribute = (Attribute & BackgroundBits) | EFI_YELLOW;
  }
  if (Attribute != static_cast<UINTN>(gST->ConOut->Mode->Attribute)) {
    Ignore(gST->ConOut->SetAttribute(gST->ConOut, Attribute));
  }
}

// Writes from the first changed cell to the last, in runs of one style.
void Screen::ShowRow(UINTN Row) {
  const UINTN RowStart = IndexOf({Row, 1});
  UINTN Next = RowStart;
  // Writing the bottom right cell would scroll the console.
  UINTN End = RowStart + mColumns - (Row == mRows ? 1 : 0);
  // Most rows are as they were.
  if (CompareMem(&mWanted[RowStart], &mShown[RowStart], (End - RowStart) * sizeof(Cell)) == 0) {
    return;
  }
  while (Next < End && mWanted[Next] == mShown[Next]) {
    ++Next;
  }
  while (Next < End && mWanted[End - 1] == mShown[End - 1]) {
    --End;
  }
  if (Next == End) {
    return;
  }
  if (gST->ConOut->Mode->CursorVisible) {
    EnableCursor(false);
  }
  MoveCursor({Row, Next - RowStart + 1});
  while (Next < End) {
    const Style Look = mWanted[Next].Look;
    UINTN Length = 0;
    for (; Next < End && mWanted[Next].Look == Look; ++Next) {
      mShown[Next] = mWanted[Next];
      mRun[Length++] = mWanted[Next].Character;
    }
    SetStyle(Look);
    Ignore(ShellLibWriteText({mRun.data(), Length}));
  }
}

void Screen::Show(EDITOR_POSITION Cursor) {
  for (UINTN Row = 1; Row <= mRows; ++Row) {
    ShowRow(Row);
  }
  SetStyle(Style::Normal);
  MoveCursor(Cursor);
  EnableCursor(true);
}

}  // namespace shell::editor
