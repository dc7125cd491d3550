// Reads a text file line by line: UCS-2 if it begins with the byte-order mark, and 8-bit otherwise.
#pragma once

#include <optional>

#include "base/file.h"

namespace shell {

inline constexpr CHAR16 ByteOrderMark = 0xFEFF;

// It reads in blocks, so the file's position runs ahead of the lines that were given.
class LineReader {
public:
  // Ascii counts only where the mark cannot be looked for, because the file is not at its start.
  explicit LineReader(FileView Source, bool Ascii = false) : mSource(Source), mAscii(Ascii) {}

  // For a stream that is UCS-2 whether or not it begins with the mark, as standard input is.
  static LineReader OfUcs2(FileView Source);

  // The next line without its line end; nothing at the end of the file.
  Result<std::optional<String>> Next();

  // The same, without what a line has beyond this many characters.
  Result<std::optional<String>> NextCutAt(UINTN Longest);

  // Known once the first line has been asked for.
  bool IsAscii() const { return mAscii; }

private:
  EFI_STATUS Start();
  Result<bool> Holds(UINTN Count);
  Result<std::optional<CHAR16>> NextCharacter();

  FileView mSource;
  bool mAscii;
  bool mNeedsMark = true;  // to count as UCS-2
  Buffer mBlock;
  UINTN mStart = 0;  // the bytes not yet given are those from mStart to mEnd
  UINTN mEnd = 0;
};

}  // namespace shell
