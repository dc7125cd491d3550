#include "shell/editors/hex/main_editor.h"

#include "base/text.h"
#include "shell/editors/common/bars.h"
#include "shell/editors/common/files.h"
#include "shell/editors/hex/layout.h"
#include "shell/framework/file.h"
#include "shell/framework/text.h"

namespace shell::editor::hex {

HEX_MAIN_EDITOR::HEX_MAIN_EDITOR(const MessagePrinter& Printer)
    : Editor(Printer, MainMenu, {FirstDigitColumn, LastDigitColumn}) {}

EFI_STATUS HEX_MAIN_EDITOR::HBufferImageRead(Source Wanted) {
  Buffer Bytes = TRY(ReadSource(Wanted, Status));
  BufferImage = {.Bytes = std::move(Bytes)};
  Origin = std::move(Wanted);
  ResetView();
  ReportLinesRead(Status, BufferImage.NumLines());
  return EFI_SUCCESS;
}

EFI_STATUS HEX_MAIN_EDITOR::ReadAgain() {
  Buffer Bytes = TRY(ReadSource(Origin, Status));
  BufferImage = {
      .Bytes = std::move(Bytes), .SelectStart = BufferImage.SelectStart, .SelectEnd = BufferImage.SelectEnd};
  ResetView();
  return EFI_SUCCESS;
}

EFI_STATUS HEX_MAIN_EDITOR::HFileImageSave(ZStringView FileName) {
  if (Origin.Name == FileName && ShellLibPathIsFile(FileName) == EFI_SUCCESS) {
    if (!BufferImage.Modified) {
      return EFI_SUCCESS;
    }
    if (Origin.ReadOnly) {
      return Status.Report(ReadOnlyNotSaved, EFI_LOAD_ERROR);
    }
  }
  Result<String> NewName = String::Copy(SameName(FileName, Origin.Name) ? Origin.Name.View() : FileName);
  if (!NewName) {
    return Status.Report(WriteFileFailed, EFI_LOAD_ERROR);
  }
  TRY(SaveWholeFile(FileName, BufferImage.Bytes, OldAttributes::Drop, Status));
  ReportLinesWritten(Status, BufferImage.NumLines());
  Origin.Name = std::move(*NewName);
  Origin.ReadOnly = false;
  BufferImage.Modified = false;
  return EFI_SUCCESS;
}

EFI_STATUS HEX_MAIN_EDITOR::SaveToDevice(std::u16string_view MessageOnFailure) {
  if (IsError(WriteDevice(Origin, BufferImage.Bytes))) {
    return Status.Report(MessageOnFailure, EFI_LOAD_ERROR);
  }
  BufferImage.Modified = false;
  return EFI_SUCCESS;
}

EDITOR_POSITION HEX_MAIN_EDITOR::FollowCursor() {
  return {mView.Follow({BufferImage.CursorRow(), 1}, mDisplay).Row,
          ColumnOfDigit(BufferImage.Position % BytesPerLine, BufferImage.HighBits)};
}

void HEX_MAIN_EDITOR::HBufferImagePrintLine(UINTN Row, UINTN Offset) {
  const UINTN End = std::min(Offset + BytesPerLine, BufferImage.Bytes.size());
  mDisplay.Put({Row, 1}, ShortText<FirstDigitColumn>(u"%8X ", Offset).View());
  // Every line is painted again after each key, so its digits are written without the formatter.
  constexpr std::u16string_view Digits = u"0123456789ABCDEF";
  for (UINTN Index = 0; Offset + Index < End; ++Index) {
    const CHAR16 Value = BufferImage.Bytes[Offset + Index];
    const std::array<CHAR16, 2> Pair{Digits[Value >> 4], Digits[Value & 0xF]};
    mDisplay.Put({Row, ColumnOfDigit(Index, true)}, {Pair.data(), Pair.size()});
    mDisplay.Put({Row, FirstCharacterColumn + Index}, {Value < u' ' ? u"." : &Value, 1});
  }

  if (BufferImage.HasSelection()) {
    const UINTN SelectedStart = std::max(Offset, BufferImage.SelectStart - 1);
    const UINTN SelectedEnd = std::min(End, BufferImage.SelectEnd);
    if (SelectedStart < SelectedEnd) {
      const UINTN Column = ColumnOfDigit(SelectedStart - Offset, true);
      mDisplay.Invert({Row, Column}, ColumnOfDigit(SelectedEnd - 1 - Offset, false) - Column + 1);
    }
  }
}

EDITOR_POSITION HEX_MAIN_EDITOR::Paint() {
  const EDITOR_POSITION Cursor = FollowCursor();
  MainTitleBarRefresh(mDisplay, u"UEFI HEXEDIT",
                      {Origin.Name.View(), Origin.BufferType, Origin.ReadOnly, BufferImage.Modified,
                       Origin.Offset, Origin.Size});
  const UINTN FirstLine = mView.LowVisibleRange().Row - 1;
  for (UINTN Index = 0; Index < mDisplay.WorkRows() && FirstLine + Index < BufferImage.NumLines(); ++Index) {
    HBufferImagePrintLine(Screen::FirstWorkRow + Index, (FirstLine + Index) * BytesPerLine);
  }
  StatusBarRefresh(mDisplay, Status.StatusBarGetString(), std::nullopt, false);
  return Cursor;
}

EFI_STATUS HEX_MAIN_EDITOR::HBufferImageDoCharInput(CHAR16 Char) {
  if (IsHexDigitChar(Char)) {
    return HBufferImageDoHexDigit(BufferImage, InternalHexCharToUintn(Char));
  }
  if (Char == CHAR_BACKSPACE) {
    HBufferImageDoBackspace(BufferImage);
  } else if (!IsTypableChar(Char) && !IsEnterChar(Char) && Char != CHAR_NULL) {
    Status.StatusBarSetStatusString(UnknownCommand);
  }
  return EFI_SUCCESS;
}

EFI_STATUS HEX_MAIN_EDITOR::HandleInput(EFI_INPUT_KEY Key) {
  switch (Key.ScanCode) {
    case SCAN_NULL: return HBufferImageDoCharInput(Key.UnicodeChar);
    case SCAN_DELETE: HBufferImageDoDelete(BufferImage); break;
    case SCAN_UP:
    case SCAN_PAGE_UP:
      HBufferImageCursorUp(BufferImage, Key.ScanCode == SCAN_UP ? 1 : mDisplay.WorkRows());
      break;
    case SCAN_DOWN:
    case SCAN_PAGE_DOWN:
      HBufferImageCursorDown(BufferImage, Key.ScanCode == SCAN_DOWN ? 1 : mDisplay.WorkRows());
      break;
    case SCAN_LEFT: HBufferImageCursorLeft(BufferImage); break;
    case SCAN_RIGHT: HBufferImageCursorRight(BufferImage); break;
    case SCAN_HOME: HBufferImageHome(BufferImage); break;
    case SCAN_END: HBufferImageEnd(BufferImage); break;
    default: return Status.Report(UnknownCommand);
  }
  return EFI_SUCCESS;
}

// Warns once each time that the length leaves that of the disk range or the memory range.
void HEX_MAIN_EDITOR::AfterKey() {
  const bool Differs = !Origin.IsFile() && BufferImage.Bytes.size() != Origin.Length;
  if (Differs && !mLengthChange) {
    Status.StatusBarSetStatusString(u"Disk/Mem Buffer Length should not be changed");
  }
  mLengthChange = Differs;
}

void HEX_MAIN_EDITOR::MoveCursorToPointer() {
  const auto [Byte, HighBits] = HexScreenColumnToByte(mPointer.MousePosition.Column);
  const UINTN Row = mView.PlaceUnder(mPointer.MousePosition).Row;
  const UINTN Position = (std::min(Row, BufferImage.NumLines()) - 1) * BytesPerLine + Byte;
  HBufferImageMovePosition(BufferImage, Position, HighBits || Row > BufferImage.NumLines());

  // A click may reach the end position, but a drag selects bytes and so stops at the last one.
  if (mButton != Button::Up && BufferImage.IsAtEnd() && !BufferImage.Bytes.empty()) {
    HBufferImageMovePosition(BufferImage, BufferImage.Position - 1, false);
  }
  mPointer.MousePosition = FollowCursor();
}

// A selection only runs forwards.
void HEX_MAIN_EDITOR::ExtendSelection() {
  const UINTN End = BufferImage.Position + 1;
  BufferImage.SelectEnd = End >= BufferImage.SelectStart && !BufferImage.Bytes.empty() ? End : 0;
}

void HEX_MAIN_EDITOR::MainEditorHandleMouseInput(const EFI_SIMPLE_POINTER_STATE& State) {
  if (!State.LeftButton) {
    if (std::exchange(mButton, Button::Up) == Button::Dragging) {
      ExtendSelection();
      BufferImage.SelectStart = BufferImage.SelectEnd == 0 ? 0 : BufferImage.SelectStart;
    }
    return;
  }
  MoveCursorToPointer();
  if (mButton == Button::Up) {
    mPressPosition = BufferImage.Position;
    mButton = Button::Pressed;
  } else if (mButton == Button::Dragging) {
    ExtendSelection();
  } else if (HasMoved(State)) {
    BufferImage.SelectStart = mPressPosition + 1;
    BufferImage.SelectEnd = 0;
    mButton = Button::Dragging;
  }
}

}  // namespace shell::editor::hex
