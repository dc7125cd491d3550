#include "shell/editors/text/file_buffer.h"

#include "base/text_builder.h"

namespace shell::editor::text {
namespace {

constexpr UINTN LineEnd = SIZE_MAX;

UINTN IndexInLine(const EDITOR_FILE_BUFFER& Text) { return Text.FilePosition.Column - 1; }
bool IsAtLineEnd(EDITOR_FILE_BUFFER& Text) { return IndexInLine(Text) == Text.CurrentLine().Size(); }
bool IsOnLastLine(const EDITOR_FILE_BUFFER& Text) { return Text.FilePosition.Row == Text.NumLines(); }

// The joined line keeps its own kind of line end.
EFI_STATUS JoinWithNextLine(EDITOR_FILE_BUFFER& Text) {
  const UINTN Next = Text.FilePosition.Row;
  TRY(FileBufferReplace(Text, Text.Lines[Next].Text(), 0));
  Text.Lines.Erase(Next);
  return EFI_SUCCESS;
}

// Builds the line anew, so that many matches cost no more than one.
EFI_STATUS ReplaceInLine(EDITOR_LINE& Line, UINTN Start, std::u16string_view Search,
                         std::u16string_view Replace) {
  std::u16string_view Rest = Line.Text().substr(Start);
  if (!Rest.contains(Search)) {
    return EFI_SUCCESS;
  }
  TextBuilder Changed;
  for (UINTN Match = Rest.find(Search); Match != Rest.npos; Match = Rest.find(Search)) {
    Changed.Append(Rest.substr(0, Match)).Append(Replace);
    Rest.remove_prefix(Match + Search.size());
  }
  TRY(Changed.Status());
  return Line.Replace(Start, Line.Size() - Start - Rest.size(), Changed.View());
}

}  // namespace

void FileBufferMovePosition(EDITOR_FILE_BUFFER& Text, EDITOR_POSITION Wanted) {
  Text.FilePosition.Row = std::min(Wanted.Row, Text.NumLines());
  Text.FilePosition.Column = std::min(Wanted.Column, Text.CurrentLine().Size() + 1);
}

void FileBufferCursorLeft(EDITOR_FILE_BUFFER& Text) {
  if (Text.FilePosition.Column > 1) {
    --Text.FilePosition.Column;
  } else if (Text.FilePosition.Row > 1) {
    FileBufferMovePosition(Text, {Text.FilePosition.Row - 1, LineEnd});
  }
}

void FileBufferCursorRight(EDITOR_FILE_BUFFER& Text) {
  if (!IsAtLineEnd(Text)) {
    ++Text.FilePosition.Column;
  } else if (!IsOnLastLine(Text)) {
    Text.FilePosition = {Text.FilePosition.Row + 1, 1};
  }
}

void FileBufferCursorUp(EDITOR_FILE_BUFFER& Text, UINTN Rows) {
  const auto [Row, Column] = Text.FilePosition;
  FileBufferMovePosition(Text, {Row - std::min(Rows, Row - 1), Column});
}

void FileBufferCursorDown(EDITOR_FILE_BUFFER& Text, UINTN Rows) {
  FileBufferMovePosition(Text, {Text.FilePosition.Row + Rows, Text.FilePosition.Column});
}

void FileBufferHome(EDITOR_FILE_BUFFER& Text) { Text.FilePosition.Column = 1; }

void FileBufferEnd(EDITOR_FILE_BUFFER& Text) {
  FileBufferMovePosition(Text, {Text.FilePosition.Row, LineEnd});
}

void FileBufferAddChar(EDITOR_FILE_BUFFER& Text, CHAR16 Char) {
  const UINTN Overwritten = Text.ModeInsert || IsAtLineEnd(Text) ? 0 : 1;
  if (!IsError(FileBufferReplace(Text, {&Char, 1}, Overwritten))) {
    FileBufferCursorRight(Text);
  }
}

EFI_STATUS FileBufferDoBackspace(EDITOR_FILE_BUFFER& Text) {
  const EDITOR_POSITION Before = Text.FilePosition;
  if (Before.Row == 1 && Before.Column == 1) {
    return EFI_SUCCESS;
  }
  FileBufferCursorLeft(Text);
  const EFI_STATUS Status = FileBufferDoDelete(Text);
  if (IsError(Status)) {
    Text.FilePosition = Before;
  }
  return Status;
}

EFI_STATUS FileBufferDoDelete(EDITOR_FILE_BUFFER& Text) {
  if (!IsAtLineEnd(Text)) {
    return FileBufferReplace(Text, {}, 1);
  }
  return IsOnLastLine(Text) ? EFI_SUCCESS : JoinWithNextLine(Text);
}

EFI_STATUS FileBufferDoReturn(EDITOR_FILE_BUFFER& Text) {
  EDITOR_LINE Tail = TRY(Text.CurrentLine().LineDup(IndexInLine(Text)));
  Tail.Type = NewLineTypeNone;
  TRY(Text.Lines.Insert(Text.FilePosition.Row, std::move(Tail)));
  Text.CurrentLine().Truncate(IndexInLine(Text));
  Text.FilePosition = {Text.FilePosition.Row + 1, 1};
  Text.FileModified = true;
  return EFI_SUCCESS;
}

Result<EDITOR_LINE> FileBufferCutLine(EDITOR_FILE_BUFFER& Text) {
  if (IsOnLastLine(Text) && Text.CurrentLine().Size() == 0) {
    return Failure(EFI_NOT_FOUND);
  }
  EDITOR_LINE Cut = TRY(Text.CurrentLine().LineDup());
  if (IsOnLastLine(Text)) {
    Text.CurrentLine() = {};
  } else {
    Text.Lines.Erase(Text.FilePosition.Row - 1);
  }
  FileBufferHome(Text);
  Text.FileModified = true;
  return Cut;
}

EFI_STATUS FileBufferPasteLine(EDITOR_FILE_BUFFER& Text, const EDITOR_LINE& Line) {
  TRY(Text.Lines.Insert(Text.FilePosition.Row - 1, TRY(Line.LineDup())));
  FileBufferHome(Text);
  Text.FileModified = true;
  return EFI_SUCCESS;
}

bool FileBufferFindInLine(EDITOR_FILE_BUFFER& Text, std::u16string_view Search, UINTN Offset) {
  UINTN Start = IndexInLine(Text) + Offset;
  for (UINTN Row = Text.FilePosition.Row; Row <= Text.NumLines(); ++Row, Start = 0) {
    if (const UINTN Match = Text.Lines[Row - 1].Text().find(Search, Start); Match != Search.npos) {
      Text.FilePosition = {Row, Match + 1};
      return true;
    }
  }
  return false;
}

EFI_STATUS FileBufferReplace(EDITOR_FILE_BUFFER& Text, std::u16string_view Replace, UINTN SearchLen) {
  TRY(Text.CurrentLine().Replace(IndexInLine(Text), SearchLen, Replace));
  Text.FileModified = true;
  return EFI_SUCCESS;
}

EFI_STATUS FileBufferReplaceAll(EDITOR_FILE_BUFFER& Text, std::u16string_view Search,
                                std::u16string_view Replace) {
  Text.FileModified = true;
  UINTN Start = IndexInLine(Text);
  for (EDITOR_LINE& Line : std::span(Text.Lines).subspan(Text.FilePosition.Row - 1)) {
    TRY(ReplaceInLine(Line, std::exchange(Start, 0), Search, Replace));
  }
  return EFI_SUCCESS;
}

}  // namespace shell::editor::text
