#include "shell/framework/line_reader.h"

#include "base/debug.h"
#include "base/text.h"

namespace shell {
namespace {

constexpr UINTN BlockSize = 4096;

}  // namespace

LineReader LineReader::OfUcs2(FileView Source) {
  LineReader Reader(Source);
  Reader.mNeedsMark = false;
  return Reader;
}

Result<std::optional<String>> LineReader::Next() {
  if (mBlock.empty()) {
    TRY(Start());
  }
  std::optional<CHAR16> Character = TRY(NextCharacter());
  if (!Character) {
    return std::nullopt;
  }
  String Line;
  while (Character && Character != u'\n') {
    TRY(Line.Append(*Character));
    Character = TRY(NextCharacter());
  }
  Line.TruncateAtTerminator();
  Line.Truncate(TrimEnd(Line, u"\r").size());
  return Line;
}

Result<std::optional<String>> LineReader::NextCutAt(UINTN Longest) {
  std::optional<String> Line = TRY(Next());
  if (Line && Line->size() > Longest) {
    PrintDebugMessage(DEBUG_WARN, "The line was truncated in ShellFileHandleReadLine");
    Line->Truncate(Longest);
  }
  return Line;
}

EFI_STATUS LineReader::Start() {
  TRY(mBlock.Resize(BlockSize));

  // A stream without a position has not been read by anyone else.
  if (mSource.Tell().value_or(0) == 0) {
    const bool HasMark =
        TRY(Holds(sizeof(CHAR16))) && LoadUnaligned<CHAR16>(&mBlock[mStart]) == ByteOrderMark;
    mAscii = mNeedsMark && !HasMark;
    mStart += HasMark ? sizeof(CHAR16) : 0;
  }
  return EFI_SUCCESS;
}

// Reads on until Count bytes are at hand, or the file ends.
Result<bool> LineReader::Holds(UINTN Count) {
  while (mEnd - mStart < Count) {
    const MutableByteSpan Block = mBlock;
    mEnd = CopyBytes(Block, Block.subspan(mStart, mEnd - mStart));
    mStart = 0;
    const UINTN Read = TRY(mSource.Read(Block.subspan(mEnd)));
    if (Read == 0) {
      return false;
    }
    mEnd += Read;
  }
  return true;
}

Result<std::optional<CHAR16>> LineReader::NextCharacter() {
  const UINTN Width = mAscii ? sizeof(CHAR8) : sizeof(CHAR16);
  if (!TRY(Holds(Width))) {
    return std::nullopt;
  }
  const UINT8& First = mBlock[std::exchange(mStart, mStart + Width)];
  return mAscii ? CHAR16{First} : LoadUnaligned<CHAR16>(&First);
}

}  // namespace shell
