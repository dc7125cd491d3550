#include "shell/editors/text/main_editor.h"

#include "shell/editors/common/bars.h"
#include "shell/editors/common/files.h"
#include "shell/editors/text/text_file.h"

namespace shell::editor::text {

EFI_STATUS MAIN_EDITOR::MainEditorInit(std::u16string_view FileName) {
  TRY(Open({Msg::EditTitleBarFailed, Msg::EditMainMenuFailed, Msg::EditStatusBarFailed}));
  FileBuffer.FileName =
      OrEmpty(IsFileNameAcceptable(FileName) ? String::Copy(FileName) : EditorMakeNewFileName(u"txt"));
  if (FileBuffer.FileName.empty()) {
    mPrinter.Print(Msg::EditFileBufferFailed);
    return EFI_LOAD_ERROR;
  }
  return EFI_SUCCESS;
}

EFI_STATUS MAIN_EDITOR::Read(ZStringView FileName, bool Recover) {
  TRY(FileBufferRead(FileBuffer, FileName, Recover, Status));
  ResetView();
  return EFI_SUCCESS;
}

bool MAIN_EDITOR::MayModify() {
  if (FileBuffer.ReadOnly) {
    Status.StatusBarSetStatusString(u"Read Only File Can Not Be Modified");
  }
  return !FileBuffer.ReadOnly;
}

EDITOR_POSITION MAIN_EDITOR::Paint() {
  const EDITOR_POSITION Cursor = mView.Follow(FileBuffer.FilePosition, mDisplay);
  MainTitleBarRefresh(
      mDisplay, u"UEFI EDIT",
      {FileBuffer.FileName.View(), FileBuffer.FileType, FileBuffer.ReadOnly, FileBuffer.FileModified});
  const EDITOR_POSITION Low = mView.LowVisibleRange();
  for (UINTN Index = 0; Index < mDisplay.WorkRows() && Low.Row + Index <= FileBuffer.NumLines(); ++Index) {
    const std::u16string_view Line = FileBuffer.Lines[Low.Row + Index - 1].Text();
    mDisplay.Put({Screen::FirstWorkRow + Index, 1}, Line.substr(std::min(Low.Column - 1, Line.size())));
  }
  StatusBarRefresh(mDisplay, Status.StatusBarGetString(), FileBuffer.FilePosition, FileBuffer.ModeInsert);
  return Cursor;
}

EFI_STATUS MAIN_EDITOR::FileBufferDoCharInput(CHAR16 Char) {
  if (Char == CHAR_BACKSPACE) {
    return FileBufferDoBackspace(FileBuffer);
  }
  if (IsEnterChar(Char)) {
    return FileBufferDoReturn(FileBuffer);
  }
  if (IsTypableChar(Char)) {
    FileBufferAddChar(FileBuffer, Char);
  } else if (Char != CHAR_NULL && Char != CHAR_TAB) {
    Status.StatusBarSetStatusString(UnknownCommand);
  }
  return EFI_SUCCESS;
}

EFI_STATUS MAIN_EDITOR::HandleInput(EFI_INPUT_KEY Key) {
  switch (Key.ScanCode) {
    case SCAN_NULL: return MayModify() ? FileBufferDoCharInput(Key.UnicodeChar) : EFI_SUCCESS;
    case SCAN_DELETE: return MayModify() ? FileBufferDoDelete(FileBuffer) : EFI_SUCCESS;
    case SCAN_INSERT: FileBuffer.ModeInsert = !FileBuffer.ModeInsert; break;
    case SCAN_UP:
    case SCAN_PAGE_UP:
      FileBufferCursorUp(FileBuffer, Key.ScanCode == SCAN_UP ? 1 : mDisplay.WorkRows());
      break;
    case SCAN_DOWN:
    case SCAN_PAGE_DOWN:
      FileBufferCursorDown(FileBuffer, Key.ScanCode == SCAN_DOWN ? 1 : mDisplay.WorkRows());
      break;
    case SCAN_LEFT: FileBufferCursorLeft(FileBuffer); break;
    case SCAN_RIGHT: FileBufferCursorRight(FileBuffer); break;
    case SCAN_HOME: FileBufferHome(FileBuffer); break;
    case SCAN_END: FileBufferEnd(FileBuffer); break;
  }
  return EFI_SUCCESS;
}

void MAIN_EDITOR::MainEditorHandleMouseInput(const EFI_SIMPLE_POINTER_STATE& State) {
  if (State.LeftButton) {
    FileBufferMovePosition(FileBuffer, mView.PlaceUnder(mPointer.MousePosition));
    mPointer.MousePosition = mView.Follow(FileBuffer.FilePosition, mDisplay);
  }
}

}  // namespace shell::editor::text
