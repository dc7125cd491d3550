// The text being edited, its cursor, and the operations on both. An operation that fails changes nothing.
// Whether a file may be changed at all is for the caller to check.
#pragma once

#include "shell/editors/common/types.h"
#include "shell/editors/text/line.h"

namespace shell::editor::text {

struct EDITOR_FILE_BUFFER {
  String FileName;
  EDITOR_FILE_TYPE FileType = FileTypeUnicode;
  Vector<CHAR16> LoadedText;     // what unchanged lines refer to
  Vector<EDITOR_LINE> Lines;     // at least one, once a file has been read
  EDITOR_POSITION FilePosition;  // the column may lie just behind the line's last character
  bool FileModified = false;
  bool ModeInsert = true;
  bool ReadOnly = false;

  UINTN NumLines() const { return Lines.size(); }
  EDITOR_LINE& CurrentLine() { return Lines[FilePosition.Row - 1]; }
};

// Goes to the nearest place that exists.
void FileBufferMovePosition(EDITOR_FILE_BUFFER& Text, EDITOR_POSITION Wanted);

void FileBufferCursorLeft(EDITOR_FILE_BUFFER& Text);
void FileBufferCursorRight(EDITOR_FILE_BUFFER& Text);
void FileBufferCursorUp(EDITOR_FILE_BUFFER& Text, UINTN Rows);
void FileBufferCursorDown(EDITOR_FILE_BUFFER& Text, UINTN Rows);
void FileBufferHome(EDITOR_FILE_BUFFER& Text);
void FileBufferEnd(EDITOR_FILE_BUFFER& Text);

// A character for which there is no memory is dropped.
void FileBufferAddChar(EDITOR_FILE_BUFFER& Text, CHAR16 Char);
EFI_STATUS FileBufferDoBackspace(EDITOR_FILE_BUFFER& Text);
EFI_STATUS FileBufferDoDelete(EDITOR_FILE_BUFFER& Text);
EFI_STATUS FileBufferDoReturn(EDITOR_FILE_BUFFER& Text);

// EFI_NOT_FOUND on an empty last line.
Result<EDITOR_LINE> FileBufferCutLine(EDITOR_FILE_BUFFER& Text);
EFI_STATUS FileBufferPasteLine(EDITOR_FILE_BUFFER& Text, const EDITOR_LINE& Line);

// Goes to the first match that begins at least Offset characters behind the cursor. It does not wrap.
bool FileBufferFindInLine(EDITOR_FILE_BUFFER& Text, std::u16string_view Search, UINTN Offset);

// Both work from the cursor, and leave it where it is. Search is not empty.
EFI_STATUS FileBufferReplace(EDITOR_FILE_BUFFER& Text, std::u16string_view Replace, UINTN SearchLen);
// A failure keeps the lines that were done before it.
EFI_STATUS FileBufferReplaceAll(EDITOR_FILE_BUFFER& Text, std::u16string_view Search,
                                std::u16string_view Replace);

}  // namespace shell::editor::text
