// The bytes being edited, with their cursor and selection, and the operations on them. They are one run, but
// the cursor moves through them in lines of sixteen. An operation that fails changes nothing.
#pragma once

#include "base/vector.h"

namespace shell::editor::hex {

inline constexpr UINTN BytesPerLine = 16;

struct HEX_BUFFER_IMAGE {
  Buffer Bytes;
  UINTN Position = 0;    // of the cursor; it may lie just behind the last byte, where typing appends
  bool HighBits = true;  // the cursor is on its byte's first digit
  bool Modified = false;

  // A full last line is followed by an empty one, except while its last byte has had only one digit typed.
  bool LacksEmptyLine = false;

  // The first and the last selected byte, counted from 1; 0 is not set. Editing does not move them.
  UINTN SelectStart = 0;
  UINTN SelectEnd = 0;

  UINTN NumLines() const { return Bytes.size() / BytesPerLine + (LacksEmptyLine ? 0 : 1); }
  UINTN CursorRow() const { return Position / BytesPerLine + 1; }
  bool IsAtEnd() const { return Position == Bytes.size(); }
  bool HasSelection() const { return SelectStart != 0 && SelectEnd >= SelectStart; }
};

// Anywhere beyond the last byte is the end position, which has no second digit.
void HBufferImageMovePosition(HEX_BUFFER_IMAGE& Image, UINTN Position, bool HighBits = true);

void HBufferImageCursorLeft(HEX_BUFFER_IMAGE& Image);
void HBufferImageCursorRight(HEX_BUFFER_IMAGE& Image);
void HBufferImageCursorUp(HEX_BUFFER_IMAGE& Image, UINTN Rows);
void HBufferImageCursorDown(HEX_BUFFER_IMAGE& Image, UINTN Rows);
void HBufferImageHome(HEX_BUFFER_IMAGE& Image);
void HBufferImageEnd(HEX_BUFFER_IMAGE& Image);

// The digit enters its byte from the right, whichever of the two the cursor is on.
EFI_STATUS HBufferImageDoHexDigit(HEX_BUFFER_IMAGE& Image, UINT8 Digit);
void HBufferImageDoBackspace(HEX_BUFFER_IMAGE& Image);
void HBufferImageDoDelete(HEX_BUFFER_IMAGE& Image);

// Takes the selected bytes out. EFI_LOAD_ERROR if there is no selection, or if it reaches beyond the end.
Result<Buffer> HBufferImageCutSelection(HEX_BUFFER_IMAGE& Image);

// Inserts before the cursor, which stays on its byte.
EFI_STATUS HBufferImageInsertBytes(HEX_BUFFER_IMAGE& Image, ByteSpan Data);

}  // namespace shell::editor::hex
