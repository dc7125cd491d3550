// type: shows files as text.
#include "shell/commands/console/commands.h"
#include "shell/framework/file_list.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "type.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-a"}, {u"-u"}};

constexpr UINTN BlockSize = 4096;
constexpr CHAR16 ByteOrderMark = 0xFEFF;

// Turns a file's blocks into text that cannot disturb the console.
class Transcriber {
public:
  explicit Transcriber(bool Ucs2) : mUcs2(Ucs2) {}

  // Text has room for two characters for each byte.
  std::u16string_view Convert(ByteSpan Block, std::span<CHAR16> Text) {
    const UINTN Width = mUcs2 ? sizeof(CHAR16) : 1;
    UINTN Length = 0;
    for (; Block.size() >= Width; Block = Block.subspan(Width)) {
      const CHAR16 Character = mUcs2 ? LoadUnaligned<CHAR16>(Block.data()) : Block[0];
      if (Character == u'\n' && mPrevious != u'\r') {
        Text[Length++] = u'\r';
      }
      Text[Length++] = IsShown(Character) ? Character : u'.';
      mPrevious = Character;
    }
    return {Text.data(), Length};
  }

private:
  bool IsShown(CHAR16 Character) const {
    return Character == u'\r' || Character == u'\n' || (Character >= u' ' && (mUcs2 || Character <= u'~'));
  }

  bool mUcs2;
  CHAR16 mPrevious = 0;
};

EFI_STATUS TypeBlocks(Invocation& Call, FileView Source) {
  Buffer Block = TRY(Buffer::OfSize(BlockSize));
  Vector<CHAR16> Text = TRY(Vector<CHAR16>::OfSize(2 * BlockSize));
  TRY(Source.Seek(0));
  UINTN Size = TRY(Source.Read(Block));

  const bool Marked = !Call.Has(u"-a") && LoadUnaligned<CHAR16>(Block.data()) == ByteOrderMark;
  Transcriber Reader(Marked || Call.Has(u"-u"));
  for (UINTN Start = Marked ? sizeof(ByteOrderMark) : 0;; Start = 0) {
    TRY(ShellLibWriteText(Reader.Convert(ByteSpan(Block).first(Size).subspan(Start), Text)));
    if (Size < BlockSize || Call.BreakRequested()) {
      return EFI_SUCCESS;
    }
    Size = TRY(Source.Read(Block));
  }
}

SHELL_STATUS TypeOneFile(Invocation& Call, FileEntry Match) {
  if (IsError(Match.Status())) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::CannotOpenFile, Match.FileName());
  }
  if (IsDirectory(Match.Info())) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::IsADirectory, Match.FileName());
  }
  const EFI_STATUS Status = TypeBlocks(Call, Match.Handle());
  Call.Print(u"\r\n");
  return IsError(Status) ? Call.Refuse(Msg::OperationFailed, Match.FileName()) : SHELL_SUCCESS;
}

// A failure does not keep the other matches from being shown.
SHELL_STATUS TypeMatches(Invocation& Call, const FileList& Matches) {
  SHELL_STATUS Status = SHELL_SUCCESS;
  for (const FileEntry Match : Matches) {
    TRY(Call.CheckBreak());
    const SHELL_STATUS Outcome = TypeOneFile(Call, Match);
    Status = Outcome != SHELL_SUCCESS ? Outcome : Status;
  }
  return Status;
}

SHELL_STATUS TypeCommandHandler(Invocation& Call) {
  if (Call.Has(u"-a") && Call.Has(u"-u")) {
    return Call.Refuse(Msg::InvalidArgument, u"-a & -u");
  }
  TRY(Call.Expect(AtLeast(1)));

  SHELL_STATUS Status = SHELL_SUCCESS;
  for (const ZStringView Pattern : Call.Arguments()) {
    const Result<FileList> Matches = ShellLibOpenMatchingFiles(Pattern, OpenMode::Read);
    if (!Matches) {
      return Call.Fail(SHELL_NOT_FOUND, Msg::CannotOpenFile, Pattern);
    }
    if (Status == SHELL_SUCCESS) {
      Status = TypeMatches(Call, *Matches);
    }
    TRY(Call.CheckBreak());
  }
  return Status;
}

}  // namespace

constexpr CommandDescription TypeCommand{
    .Name = u"type",
    .Handler = TypeCommandHandler,
    .Help = {Msg::TypePage, Page},
    .Switches = Switches,
};

}  // namespace shell::console
