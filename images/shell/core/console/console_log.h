// The last few screens of console output, with their colours.
#pragma once

#include <string_view>

#include "base/vector.h"
#include "uefi/console.h"

namespace shell {

// Rows are numbered from the oldest that is kept. They lie in a ring, so dropping one moves nothing.
class ConsoleLog {
public:
  struct Cell {
    CHAR16 Character;  // 0 where nothing was ever written
    UINT8 Attribute;
  };

  // An empty log whose live screen is its first. On failure it stays as it was.
  EFI_STATUS Resize(UINTN Columns, UINTN Rows, UINTN ScreenCount, const EFI_SIMPLE_TEXT_OUTPUT_MODE& Mode);

  // Each does to the live screen what the console did.
  void Record(std::u16string_view Text);
  void ClearScreen(INT32 Attribute);
  void MoveCursor(UINTN Column, UINTN ScreenRow);

  std::span<const Cell> Row(UINTN Number) const;

  UINTN ColumnsPerScreen = 0;
  UINTN RowsPerScreen = 0;
  UINTN OriginalStartRow = 0;                 // the top of the live screen
  UINTN CurrentStartRow = 0;                  // the top of what is shown
  EFI_SIMPLE_TEXT_OUTPUT_MODE HistoryMode{};  // its cursor row is a row of the log

private:
  UINTN OffsetOf(UINTN Number) const;
  std::span<Cell> CellsOf(UINTN Number);
  void FeedLine();

  Vector<Cell> mCells;
  UINTN mRowCount = 0;
  UINTN mOldestRow = 0;
};

}  // namespace shell
