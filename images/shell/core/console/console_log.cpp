#include "shell/core/console/console_log.h"

namespace shell {

EFI_STATUS ConsoleLog::Resize(UINTN Columns, UINTN Rows, UINTN ScreenCount,
                              const EFI_SIMPLE_TEXT_OUTPUT_MODE& Mode) {
  if (Columns == 0 || Rows == 0 || Columns > UINT16_MAX || Rows > UINT16_MAX) {
    return EFI_UNSUPPORTED;
  }
  mCells = TRY(Vector<Cell>::OfSize(Columns * Rows * ScreenCount));
  mRowCount = Rows * ScreenCount;
  mOldestRow = 0;
  ColumnsPerScreen = Columns;
  RowsPerScreen = Rows;
  OriginalStartRow = CurrentStartRow = 0;
  HistoryMode = Mode;
  MoveCursor(Mode.CursorColumn, Mode.CursorRow);
  return EFI_SUCCESS;
}

void ConsoleLog::Record(std::u16string_view Text) {
  INT32& Column = HistoryMode.CursorColumn;
  for (const CHAR16 Character : Text) {
    if (Character == CHAR_LINEFEED) {
      FeedLine();
    } else if (Character == CHAR_CARRIAGE_RETURN) {
      Column = 0;
    } else if (Character == CHAR_BACKSPACE) {
      Column = std::max(Column - 1, 0);
    } else {
      CellsOf(HistoryMode.CursorRow)[Column] = {Character, static_cast<UINT8>(HistoryMode.Attribute)};
      if (static_cast<UINTN>(++Column) == ColumnsPerScreen) {
        Column = 0;
        FeedLine();
      }
    }
  }
}

// The log holds several screens, so one row is blanked and copied to the others.
void ConsoleLog::ClearScreen(INT32 Attribute) {
  if (OriginalStartRow < mRowCount) {
    const std::span<Cell> Blank = CellsOf(OriginalStartRow);
    std::ranges::fill(Blank, Cell{u' ', static_cast<UINT8>(Attribute)});
    for (UINTN Number = OriginalStartRow + 1; Number < mRowCount; ++Number) {
      CopyMem(CellsOf(Number).data(), Blank.data(), Blank.size_bytes());
    }
  }
  MoveCursor(0, 0);
}

void ConsoleLog::MoveCursor(UINTN Column, UINTN ScreenRow) {
  HistoryMode.CursorColumn = static_cast<INT32>(std::min(Column, ColumnsPerScreen - 1));
  HistoryMode.CursorRow = static_cast<INT32>(OriginalStartRow + std::min(ScreenRow, RowsPerScreen - 1));
}

std::span<const ConsoleLog::Cell> ConsoleLog::Row(UINTN Number) const {
  return std::span(mCells).subspan(OffsetOf(Number), ColumnsPerScreen);
}

UINTN ConsoleLog::OffsetOf(UINTN Number) const {
  return (mOldestRow + Number) % mRowCount * ColumnsPerScreen;
}

std::span<ConsoleLog::Cell> ConsoleLog::CellsOf(UINTN Number) {
  return std::span(mCells).subspan(OffsetOf(Number), ColumnsPerScreen);
}

void ConsoleLog::FeedLine() {
  const UINTN Number = HistoryMode.CursorRow;
  if (Number == mRowCount - 1) {
    mOldestRow = (mOldestRow + 1) % mRowCount;
    std::ranges::fill(CellsOf(Number), Cell{u' ', static_cast<UINT8>(HistoryMode.Attribute)});
    return;
  }
  if (Number == OriginalStartRow + RowsPerScreen - 1) {
    ++OriginalStartRow;
    ++CurrentStartRow;
  }
  ++HistoryMode.CursorRow;
}

}  // namespace shell
