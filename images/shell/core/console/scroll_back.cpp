#include "shell/core/console/scroll_back.h"

#include "base/string.h"

namespace shell {
namespace {

using Cell = ConsoleLog::Cell;

// Draws each run of written cells of one colour.
EFI_STATUS DrawRow(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, std::span<const Cell> Cells, UINTN ScreenRow) {
  String Run;
  TRY(Run.Reserve(Cells.size()));
  for (UINTN Column = 0; Column < Cells.size(); Column += std::max<UINTN>(Run.size(), 1)) {
    Run.Clear();
    for (const Cell& Next : Cells.subspan(Column)) {
      if (Next.Character == CHAR_NULL || Next.Attribute != Cells[Column].Attribute) {
        break;
      }
      TRY(Run.Append(Next.Character));
    }
    if (!Run.empty()) {
      Ignore(Console.SetAttribute(&Console, Cells[Column].Attribute));
      Ignore(Console.SetCursorPosition(&Console, Column, ScreenRow));
      TRY(Console.OutputString(&Console, Run.c_str()));
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS RestoreLiveCursor(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, const ConsoleLog& Log) {
  const EFI_SIMPLE_TEXT_OUTPUT_MODE& Mode = Log.HistoryMode;
  Ignore(Console.SetAttribute(&Console, Mode.Attribute));
  Ignore(Console.SetCursorPosition(&Console, Mode.CursorColumn, Mode.CursorRow - Log.OriginalStartRow));
  return Console.EnableCursor(&Console, Mode.CursorVisible);
}

EFI_STATUS ConsoleLoggerRedraw(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, const ConsoleLog& Log) {
  const INT32 Attribute = Console.Mode->Attribute;
  Ignore(Console.EnableCursor(&Console, false));
  Ignore(Console.SetCursorPosition(&Console, 0, 0));

  EFI_STATUS Outcome = EFI_SUCCESS;
  for (UINTN ScreenRow = 0; ScreenRow < Log.RowsPerScreen; ++ScreenRow) {
    // Writing the screen's very last cell would scroll it.
    const UINTN Width = Log.ColumnsPerScreen - (ScreenRow == Log.RowsPerScreen - 1 ? 1 : 0);
    const EFI_STATUS Status =
        DrawRow(Console, Log.Row(Log.CurrentStartRow + ScreenRow).first(Width), ScreenRow);
    Outcome = IsError(Status) ? Status : Outcome;
  }

  if (Log.CurrentStartRow == Log.OriginalStartRow) {
    TRY(RestoreLiveCursor(Console, Log));
  } else {
    Ignore(Console.SetAttribute(&Console, Attribute));
  }
  return Outcome;
}

EFI_STATUS ShowFrom(UINTN StartRow, CONSOLE_LOGGER_RECORD& ConsoleInfo) {
  if (StartRow == ConsoleInfo.Log.CurrentStartRow) {
    return EFI_SUCCESS;
  }
  Ignore(ConsoleInfo.OldConOut->ClearScreen(ConsoleInfo.OldConOut));
  ConsoleInfo.Log.CurrentStartRow = StartRow;
  return ConsoleLoggerRedraw(*ConsoleInfo.OldConOut, ConsoleInfo.Log);
}

}  // namespace

EFI_STATUS ConsoleLoggerScroll(bool Forward, UINTN Rows, CONSOLE_LOGGER_RECORD& ConsoleInfo) {
  const ConsoleLog& Log = ConsoleInfo.Log;
  if (Rows == HalfScreen || Rows == WholeScreen) {
    Rows = Rows == HalfScreen ? Log.RowsPerScreen / 2 : Log.RowsPerScreen;
  }
  const UINTN Shown = Log.CurrentStartRow;
  return ShowFrom(
      Forward ? Shown + std::min(Rows, Log.OriginalStartRow - Shown) : Shown - std::min(Rows, Shown),
      ConsoleInfo);
}

EFI_STATUS ConsoleLoggerLive(CONSOLE_LOGGER_RECORD& ConsoleInfo) {
  return ShowFrom(ConsoleInfo.Log.OriginalStartRow, ConsoleInfo);
}

}  // namespace shell
