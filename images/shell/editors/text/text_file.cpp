#include "shell/editors/text/text_file.h"

#include "shell/editors/common/files.h"
#include "shell/framework/line_reader.h"

namespace shell::editor::text {
namespace {

// By EDITOR_NEWLINE_TYPE.
constexpr std::u16string_view LineEnds[] = {u"", u"\n", u"\r", u"\r\n", u"\n\r"};

std::u16string_view LineEndOf(EDITOR_NEWLINE_TYPE Type) { return LineEnds[std::to_underlying(Type)]; }

EDITOR_NEWLINE_TYPE LineEndAt(std::u16string_view Rest) {
  for (const EDITOR_NEWLINE_TYPE Type : {NewLineTypeCrLf, NewLineTypeLfCr, NewLineTypeCr, NewLineTypeLf}) {
    if (Rest.starts_with(LineEndOf(Type))) {
      return Type;
    }
  }
  return NewLineTypeNone;
}

// The last line is the one without a line end, and may be empty.
Result<Vector<EDITOR_LINE>> SplitIntoLines(std::u16string_view Rest) {
  Vector<EDITOR_LINE> Lines;
  do {
    const std::u16string_view Line = Rest.substr(0, Rest.find_first_of(u"\r\n"));
    Rest.remove_prefix(Line.size());
    TRY(Lines.Append({Line, LineEndAt(Rest)}));
    Rest.remove_prefix(LineEndOf(Lines.back().Type).size());
  } while (Lines.back().Type != NewLineTypeNone);
  return Lines;
}

EFI_STATUS Decode(ByteSpan Bytes, EDITOR_FILE_BUFFER& Text, StatusMessage& Status) {
  if (Bytes.size() < sizeof(CHAR16) || LoadUnaligned<CHAR16>(Bytes.data()) != ByteOrderMark) {
    Text.FileType = FileTypeAscii;
    TRY(Text.LoadedText.Resize(Bytes.size()));
    std::ranges::copy(Bytes, Text.LoadedText.begin());
    return EFI_SUCCESS;
  }
  if (Bytes.size() % sizeof(CHAR16) != 0) {
    return Status.Report(u"File Format Wrong", EFI_LOAD_ERROR);
  }
  Text.FileType = FileTypeUnicode;
  Bytes = Bytes.subspan(sizeof(ByteOrderMark));
  TRY(Text.LoadedText.Resize(Bytes.size() / sizeof(CHAR16)));
  CopyBytes(MutableBytesOf(Text.LoadedText), Bytes);
  return EFI_SUCCESS;
}

// An 8-bit file keeps the low byte of each character.
EFI_STATUS AppendEncoded(Buffer& Bytes, std::u16string_view Characters, EDITOR_FILE_TYPE FileType) {
  if (FileType == FileTypeUnicode) {
    return Bytes.AppendAll(BytesOf(Characters));
  }
  TRY(Bytes.Resize(Bytes.size() + Characters.size()));
  std::ranges::transform(Characters, Bytes.end() - Characters.size(),
                         [](CHAR16 Character) { return static_cast<UINT8>(Character); });
  return EFI_SUCCESS;
}

// A line that was made by editing takes the line end of the nearest line above it that has one.
Result<Buffer> Encode(const EDITOR_FILE_BUFFER& Text) {
  Buffer Bytes;
  if (Text.FileType == FileTypeUnicode) {
    TRY(Bytes.AppendAll(BytesOf(ByteOrderMark)));
  }
  EDITOR_NEWLINE_TYPE End = NewLineTypeCrLf;
  for (const EDITOR_LINE& Line : Text.Lines) {
    End = Line.Type == NewLineTypeNone ? End : Line.Type;
    TRY(AppendEncoded(Bytes, Line.Text(), Text.FileType));
    if (&Line != &Text.Lines.back()) {
      TRY(AppendEncoded(Bytes, LineEndOf(End), Text.FileType));
    }
  }
  return Bytes;
}

std::u16string_view ReasonForNoNewFile(EFI_STATUS Status) {
  switch (Status) {
    case EFI_WRITE_PROTECTED:
    case EFI_ACCESS_DENIED:
    case EFI_NO_MEDIA:
    case EFI_MEDIA_CHANGED: return AccessDenied;
    case EFI_DEVICE_ERROR:
    case EFI_VOLUME_CORRUPTED:
    case EFI_VOLUME_FULL: return u"Disk Error";
    default: return u"Invalid File Name or Current-working-directory";
  }
}

EFI_STATUS LoadText(EDITOR_FILE_BUFFER& Text, StatusMessage& Status) {
  const Result<WholeFile> Loaded = LoadWholeFile(Text.FileName);
  if (!Loaded) {
    return Loaded.error() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES
                                                  : Status.Report(u"Read File Failed", EFI_LOAD_ERROR);
  }
  if (Loaded->Found == WholeFile::Kind::Directory) {
    return Status.Report(u"Directory Can Not Be Edited", EFI_INVALID_PARAMETER);
  }
  if (Loaded->Found == WholeFile::Kind::Missing) {
    const EFI_STATUS Made = ProveFileCanBeMade(Text.FileName);
    return IsError(Made) ? Status.Report(ReasonForNoNewFile(Made), Made) : EFI_SUCCESS;
  }
  Text.ReadOnly = Loaded->ReadOnly;
  return Decode(Loaded->Bytes, Text, Status);
}

}  // namespace

EFI_STATUS FileBufferRead(EDITOR_FILE_BUFFER& Text, ZStringView FileName, bool Recover,
                          StatusMessage& Status) {
  EDITOR_FILE_BUFFER Read{.FileType = Text.FileType, .ModeInsert = Text.ModeInsert};
  TRY(Read.FileName.Assign(FileName));
  TRY(LoadText(Read, Status));
  Read.Lines = TRY(SplitIntoLines({Read.LoadedText.data(), Read.LoadedText.size()}));
  if (!Recover) {
    ReportLinesRead(Status, Read.LoadedText.empty() ? 0 : Read.NumLines());
  }
  Text = std::move(Read);
  return EFI_SUCCESS;
}

EFI_STATUS FileBufferSave(EDITOR_FILE_BUFFER& Text, ZStringView FileName, StatusMessage& Status) {
  if (Text.ReadOnly && Text.FileName == FileName) {
    return Status.Report(ReadOnlyNotSaved);
  }
  Result<String> NewName = String::Copy(FileName);
  const Result<Buffer> Bytes = Encode(Text);
  if (!NewName || !Bytes) {
    return Status.Report(WriteFileFailed, EFI_LOAD_ERROR);
  }
  TRY(SaveWholeFile(FileName, *Bytes, OldAttributes::Keep, Status));
  ReportLinesWritten(Status, Text.NumLines());
  Text.FileName = std::move(*NewName);
  Text.FileModified = false;
  Text.ReadOnly = false;
  return EFI_SUCCESS;
}

}  // namespace shell::editor::text
