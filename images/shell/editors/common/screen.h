// The console as a grid of cells. An editor paints its whole picture after every event, and `Show` sends
// only what differs from the picture before, so nothing else needs to track what has changed.
#pragma once

#include "base/string.h"
#include "shell/editors/common/types.h"

namespace shell::editor {

enum class Style : UINT8 {
  Normal,   // the console's colours when the editor began
  Swapped,  // the bars, a selection and the pointer
  Emphasis,
};

class Screen {
public:
  // The title bar lies above the work area, and the status bar below it.
  static constexpr UINTN TitleRow = 1;
  static constexpr UINTN FirstWorkRow = 2;

  // Both clear the console; `Close` also gives it back its mode and colours.
  EFI_STATUS Open();
  void Close() const;

  UINTN Rows() const { return mRows; }
  UINTN Columns() const { return mColumns; }
  UINTN WorkRows() const { return mRows - 2; }

  void EditorBlankScreenLine(UINTN Row, Style Look = Style::Normal);
  void BlankWorkArea();

  // Every character takes one cell, whatever it is, and what lies beyond the edge is dropped. Gives the
  // place behind the text.
  EDITOR_POSITION Put(EDITOR_POSITION Place, std::u16string_view Text, Style Look = Style::Normal);

  // Exchanges the colours of Count cells.
  void Invert(EDITOR_POSITION Place, UINTN Count = 1);

  void Show(EDITOR_POSITION Cursor);

private:
  // Without padding, so that rows compare as bytes.
  struct Cell {
    CHAR16 Character = u' ';
    Style Look = Style::Normal;
    UINT8 Unused = 0;

    friend bool operator==(Cell, Cell) = default;
  };
  static_assert(sizeof(Cell) == 4);

  UINTN IndexOf(EDITOR_POSITION Place) const { return (Place.Row - 1) * mColumns + Place.Column - 1; }
  std::span<Cell> CellsAt(EDITOR_POSITION Place, UINTN Count);
  void SetStyle(Style Look) const;
  void ShowRow(UINTN Row);

  UINTN mRows = 0;
  UINTN mColumns = 0;
  INT32 mSavedConsoleMode = 0;
  UINTN mColorAttributes = 0;
  Vector<Cell> mWanted;
  Vector<Cell> mShown;
  Vector<CHAR16> mRun;  // room for the text of one row
};

}  // namespace shell::editor
