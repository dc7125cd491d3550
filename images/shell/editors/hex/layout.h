// The screen columns of a line of bytes. Here the bytes of a line count from 0.
//
//   00000010 30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 46  0123456789ABCDEF
#pragma once

#include "shell/editors/hex/buffer_image.h"

namespace shell::editor::hex {

inline constexpr UINTN FirstDigitColumn = 10;
inline constexpr UINTN FirstCharacterColumn = 60;

constexpr UINTN ColumnOfDigit(UINTN Byte, bool HighBits) {
  constexpr UINTN ColumnsPerByte = 3;
  const UINTN MiddleGap = Byte >= BytesPerLine / 2 ? 1 : 0;
  return FirstDigitColumn + Byte * ColumnsPerByte + MiddleGap + (HighBits ? 0 : 1);
}

inline constexpr UINTN LastDigitColumn = ColumnOfDigit(BytesPerLine - 1, false);

struct DigitInLine {
  UINTN Byte;
  bool HighBits;
};

// A blank between two bytes belongs to the one on its right.
constexpr DigitInLine HexScreenColumnToByte(UINTN Column) {
  UINTN Byte = 0;
  while (Byte < BytesPerLine - 1 && ColumnOfDigit(Byte, false) < Column) {
    ++Byte;
  }
  return {Byte, Column != ColumnOfDigit(Byte, false)};
}

}  // namespace shell::editor::hex
