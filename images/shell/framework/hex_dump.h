// Bytes as lines of sixteen: their offset, their values, and their characters.
#pragma once

#include "base/string.h"

namespace shell {

inline constexpr UINTN HexDumpBytesPerLine = 16;

// Offset is the number shown for the first byte.
void ShellCommandHexDump(UINTN Indent, UINTN Offset, ByteSpan Data);

// Appends the same lines. They may hold any '%', so they are printed with `ShellLibWriteText`.
EFI_STATUS ShellCommandHexDumpToString(String& Destination, UINTN Indent, UINTN Offset, ByteSpan Data);

}  // namespace shell
