// parse: prints one column of a table in standard-format output.
#include "base/file_handle.h"
#include "shell/commands/file/commands.h"
#include "shell/framework/file.h"
#include "shell/framework/line_reader.h"
#include "shell/framework/shortage.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "parse.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-i", ArgSwitchValue}, {u"-s", ArgSwitchValue}};

constexpr ZStringView StandardInput = u">i";
constexpr std::u16string_view CommandStart = u"ShellCommand,";
constexpr std::u16string_view FieldStart = u",\"";
constexpr UINTN EveryInstance = SIZE_MAX;

struct Query {
  ZStringView FileName;
  ZStringView TableName;
  UINTN ColumnIndex;
  UINTN TableInstance;
  UINTN CommandInstance;
  bool FromStdIn;
};

// The keyboard refuses a read this short, so only a pipe or a redirection has data.
bool ParseStdInHasData() {
  const ShellFile Input = OrEmptyNoted(ShellLibOpenByName(StandardInput, OpenMode::Read));
  if (!Input) {
    return false;
  }
  const UINT64 Position = OrEmpty(Input.Tell());
  std::array<UINT8, sizeof(CHAR16)> Character;
  if (IsError(Input.ReadExactly(Character))) {
    return false;
  }
  Ignore(Input.Seek(Position));
  return true;
}

Result<String> ParseRemoveEscapes(std::u16string_view Text) {
  String Plain;
  for (; !Text.empty(); Text.remove_prefix(1)) {
    if (Text.starts_with(u"^^") || Text.starts_with(u"^\"")) {
      Text.remove_prefix(1);
    }
    TRY(Plain.Append(Text.front()));
  }
  return Plain;
}

// Only the column just after the last is an error. One further out, or 0, prints nothing.
SHELL_STATUS PrintColumn(const Invocation& Call, std::u16string_view Rest, UINTN Wanted) {
  if (Wanted == 0) {
    return SHELL_SUCCESS;
  }
  for (UINTN Column = 1; Column < Wanted; ++Column) {
    const UINTN Comma = Rest.find(FieldStart);
    if (Comma == Rest.npos) {
      return Column + 1 == Wanted ? Call.Refuse(Msg::MissingFlagValue, u"Column Index") : SHELL_SUCCESS;
    }
    Rest.remove_prefix(Comma + 1);
  }
  std::u16string_view Field = TrimStart(Rest.substr(0, Rest.find(FieldStart)), u" ");
  ConsumePrefix(Field, u"\"");
  Field.remove_suffix(Field.ends_with(u'"') ? 1 : 0);
  String Line = TRY(ParseRemoveEscapes(Field));
  TRY(Line.Append(u"\r\n"));
  Ignore(ShellLibWriteText(Line));
  return SHELL_SUCCESS;
}

// Tells whether the wanted command's output begins at the next line.
Result<bool> SkipToCommand(LineReader& Lines, const Query& Asked) {
  for (UINTN Seen = 0; Seen < Asked.CommandInstance;) {
    const std::optional<String> Line = TRY(Lines.Next());
    if (!Line || (Asked.FromStdIn && Line->empty())) {
      return false;
    }
    Seen += Line->View().starts_with(CommandStart) ? 1 : 0;
  }
  return true;
}

SHELL_STATUS PrintTable(const Invocation& Call, LineReader& Lines, const Query& Asked) {
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  for (UINTN Instance = 0;;) {
    const String Line = TRY(Lines.Next()).value_or(String());
    if (Line.empty() || Line.View().starts_with(CommandStart)) {
      return Outcome;
    }
    if (Line.View().starts_with(Asked.TableName) &&
        (++Instance == Asked.TableInstance || Asked.TableInstance == EveryInstance)) {
      const SHELL_STATUS Status = PrintColumn(Call, Line, Asked.ColumnIndex);
      Outcome = Status != SHELL_SUCCESS ? Status : Outcome;
    }
  }
}

SHELL_STATUS ParsePerform(const Invocation& Call, const Query& Asked) {
  const ShellFile Source = OrEmpty(ShellLibOpenByName(Asked.FileName, OpenMode::Read));
  if (!Source) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::CannotOpenFile, Asked.FileName);
  }
  if (FileHandleIsDir(Source) == EFI_SUCCESS) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::NotAFile, Asked.FileName);
  }
  LineReader Lines = Asked.FromStdIn ? LineReader::OfUcs2(Source) : LineReader(Source);
  return TRY(SkipToCommand(Lines, Asked)) ? PrintTable(Call, Lines, Asked) : SHELL_SUCCESS;
}

SHELL_STATUS ParseCommandHandler(Invocation& Call) {
  const bool FromStdIn = ParseStdInHasData();
  TRY(Call.Expect(Exactly(FromStdIn ? 2 : 3)));
  const std::span<const ZStringView> TableAndColumn = Call.Arguments().last(2);
  return ParsePerform(
      Call, {.FileName = FromStdIn ? StandardInput : Call.Arguments().front(),
             .TableName = TableAndColumn[0],
             .ColumnIndex = ShellLibTextToUintn(TableAndColumn[1]),
             .TableInstance = Call.Value(u"-i").transform(ShellLibTextToUintn).value_or(EveryInstance),
             .CommandInstance = Call.Value(u"-s").transform(ShellLibTextToUintn).value_or(1),
             .FromStdIn = FromStdIn});
}

}  // namespace

constexpr CommandDescription ParseCommand{
    .Name = u"parse",
    .Handler = ParseCommandHandler,
    .Help = {Msg::ParsePage, Page},
    .Switches = Switches,
};

}  // namespace shell::file
