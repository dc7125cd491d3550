#include "shell/editors/common/screen.h"

#include "base/services.h"
#include "shell/framework/output.h"
#include "uefi/console.h"

namespace shell::editor {
namespace {

constexpr UINTN FewestRows = 3;
constexpr UINTN BackgroundBits = 0x70;
constexpr UINTN BasicColourBits = 0x07;

// A console would obey or swallow these characters, which come from files, instead of showing them.
CHAR16 GlyphFor(CHAR16 Character) {
  constexpr CHAR16 Delete = 0x7F;
  constexpr CHAR16 LastControl = 0x9F;
  constexpr CHAR16 ZeroWidthBlank = 0xFEFF;
  constexpr CHAR16 FirstSpecial = 0xFFF0;
  if (Character == CHAR_TAB) {
    return u' ';
  }
  const bool IsControl = Character < u' ' || (Character >= Delete && Character <= LastControl);
  return IsControl || Character == ZeroWidthBlank || Character >= FirstSpecial ? u'.' : Character;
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

void Screen::BlankWorkArea() {
  for (UINTN Row = FirstWorkRow; Row < mRows; ++Row) {
    EditorBlankScreenLine(Row);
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
