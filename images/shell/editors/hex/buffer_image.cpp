#include "shell/editors/hex/buffer_image.h"

namespace shell::editor::hex {
namespace {

UINTN StartOfCursorLine(const HEX_BUFFER_IMAGE& Image) {
  return Image.Position - Image.Position % BytesPerLine;
}

void NoteNewLength(HEX_BUFFER_IMAGE& Image, UINTN NewPosition) {
  Image.LacksEmptyLine = false;
  Image.Modified = true;
  HBufferImageMovePosition(Image, NewPosition);
}

// The cursor stays on its byte, or goes to the first one behind the gap.
void HBufferImageDeleteBytes(HEX_BUFFER_IMAGE& Image, UINTN Position, UINTN Count) {
  Image.Bytes.Erase(Position, Count);
  const UINTN BehindStart = Image.Position - std::min(Position, Image.Position);
  NoteNewLength(Image, Image.Position - std::min(Count, BehindStart));
}

}  // namespace

void HBufferImageMovePosition(HEX_BUFFER_IMAGE& Image, UINTN Position, bool HighBits) {
  Image.Position = std::min(Position, Image.Bytes.size());
  Image.HighBits = HighBits || Image.IsAtEnd();
}

void HBufferImageCursorLeft(HEX_BUFFER_IMAGE& Image) {
  if (Image.Position > 0) {
    HBufferImageMovePosition(Image, Image.Position - 1);
  }
}

void HBufferImageCursorRight(HEX_BUFFER_IMAGE& Image) {
  if (Image.Position + 1 < Image.NumLines() * BytesPerLine) {
    HBufferImageMovePosition(Image, Image.Position + 1);
  }
}

void HBufferImageCursorUp(HEX_BUFFER_IMAGE& Image, UINTN Rows) {
  Image.Position -= std::min(Rows, Image.CursorRow() - 1) * BytesPerLine;
}

void HBufferImageCursorDown(HEX_BUFFER_IMAGE& Image, UINTN Rows) {
  Rows = std::min(Rows, Image.NumLines() - Image.CursorRow());
  HBufferImageMovePosition(Image, Image.Position + Rows * BytesPerLine, Image.HighBits);
}

void HBufferImageHome(HEX_BUFFER_IMAGE& Image) { HBufferImageMovePosition(Image, StartOfCursorLine(Image)); }

void HBufferImageEnd(HEX_BUFFER_IMAGE& Image) {
  HBufferImageMovePosition(Image, StartOfCursorLine(Image) + BytesPerLine - 1, false);
}

EFI_STATUS HBufferImageDoHexDigit(HEX_BUFFER_IMAGE& Image, UINT8 Digit) {
  if (Image.IsAtEnd()) {
    TRY(Image.Bytes.Append(0));
    Image.LacksEmptyLine = Image.Bytes.size() % BytesPerLine == 0;
  }
  UINT8& Byte = Image.Bytes[Image.Position];
  Byte = static_cast<UINT8>(Byte << 4 | Digit);
  Image.Modified = true;
  HBufferImageMovePosition(Image, Image.Position + (Image.HighBits ? 0 : 1), !Image.HighBits);
  if (Image.IsAtEnd()) {
    Image.LacksEmptyLine = false;
  }
  return EFI_SUCCESS;
}

void HBufferImageDoBackspace(HEX_BUFFER_IMAGE& Image) {
  if (Image.Position > 0) {
    HBufferImageDeleteBytes(Image, Image.Position - 1, 1);
  }
}

void HBufferImageDoDelete(HEX_BUFFER_IMAGE& Image) {
  if (!Image.IsAtEnd()) {
    HBufferImageDeleteBytes(Image, Image.Position, 1);
  }
}

Result<Buffer> HBufferImageCutSelection(HEX_BUFFER_IMAGE& Image) {
  if (!Image.HasSelection() || Image.SelectEnd > Image.Bytes.size()) {
    return Failure(EFI_LOAD_ERROR);
  }
  const UINTN Start = Image.SelectStart - 1;
  Buffer Cut = TRY(Buffer::CopyOf(ByteSpan(Image.Bytes).subspan(Start, Image.SelectEnd - Start)));
  HBufferImageDeleteBytes(Image, Start, Cut.size());
  Image.SelectStart = 0;
  Image.SelectEnd = 0;
  return Cut;
}

EFI_STATUS HBufferImageInsertBytes(HEX_BUFFER_IMAGE& Image, ByteSpan Data) {
  TRY(Image.Bytes.InsertAll(Image.Position, Data));
  NoteNewLength(Image, Image.Position + Data.size());
  return EFI_SUCCESS;
}

}  // namespace shell::editor::hex
