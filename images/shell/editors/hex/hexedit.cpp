#include "shell/editors/hex/hexedit.h"

#include "base/arithmetic.h"
#include "shell/editors/common/files.h"
#include "shell/editors/hex/main_editor.h"
#include "shell/framework/session.h"

namespace shell::editor::hex {
namespace {

constexpr CHAR8 Page[] = {
#embed "hexedit.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-f"}, {u"-d"}, {u"-m"}};

// The last two arguments are the offset and the size.
Result<Source> ParseRange(const Invocation& Call, EDITOR_FILE_TYPE Type, ZStringView Switch) {
  const auto Numbers = Call.Arguments().last(2);
  Source Range{
      .BufferType = Type, .Offset = ShellLibTextToUintn(Numbers[0]), .Size = ShellLibTextToUintn(Numbers[1])};
  if (Range.Offset == NotANumber || Range.Size == NotANumber) {
    return Call.Refuse(Msg::MissingFlagValue, Switch);
  }
  if (Type == FileTypeMemBuffer && RunsPastTop(Range.Offset, Range.Size)) {
    return Call.Refuse(Msg::InvalidArgument, Numbers[1]);
  }
  return Range;
}

// Gives the source without its name, which is the first argument of a disk and of a file.
Result<Source> ParseForm(const Invocation& Call) {
  if (Call.Has(u"-d")) {
    TRY(Call.Expect(Exactly(3)));
    return ParseRange(Call, FileTypeDiskBuffer, u"-d");
  }
  if (Call.Has(u"-m") && !Call.Has(u"-f")) {
    TRY(Call.Expect(Exactly(2)));
    return ParseRange(Call, FileTypeMemBuffer, u"-m");
  }
  TRY(Call.Expect(Call.Has(u"-f") ? Exactly(1) : AtMost(1)));
  const std::optional<ZStringView> Name = Call.Argument(0);
  if (Name && !IsFileNameAcceptable(*Name)) {
    return Call.Refuse(Msg::InvalidArgument, *Name);
  }
  if (!ShellLibCurrentDir()) {
    return Call.Fail(Name ? SHELL_INVALID_PARAMETER : SHELL_NOT_FOUND, Msg::NoCurrentDirectory);
  }
  return Source{.BufferType = FileTypeFileBuffer};
}

EFI_STATUS HexMainEditorInit(HEX_MAIN_EDITOR& Main, const Invocation& Call, Source& Wanted) {
  TRY(Main.Open({Msg::HexTitleBarFailed, Msg::HexMainMenuFailed, Msg::HexStatusBarFailed}));
  if (Wanted.BufferType == FileTypeMemBuffer) {
    return EFI_SUCCESS;
  }
  const std::optional<ZStringView> Given = Call.Argument(0);
  Result<String> Name = Given ? String::Copy(*Given) : EditorMakeNewFileName(u"bin");
  if (!Name) {
    Call.Print(Msg::HexBufferImageFailed);
    return EFI_LOAD_ERROR;
  }
  Wanted.Name = std::move(*Name);
  return EFI_SUCCESS;
}

SHELL_STATUS HexEditCommandHandler(Invocation& Call) {
  Source Wanted = TRY(ParseForm(Call));
  HEX_MAIN_EDITOR Main(Call);
  if (IsError(HexMainEditorInit(Main, Call, Wanted))) {
    Call.Print(Msg::HexInitFailed);
    Call.Print(Msg::HexUnknownError);
    return SHELL_UNSUPPORTED;
  }
  EFI_STATUS Status = Main.HBufferImageRead(std::move(Wanted));
  if (!IsError(Status)) {
    Status = Main.MainEditorKeyInput();
  }
  Main.MainEditorCleanup();

  if (Status == EFI_OUT_OF_RESOURCES) {
    Call.Complain(Msg::OutOfMemory);
  } else if (IsError(Status)) {
    Call.Print(u"%s\r\n", Main.Status.StatusBarGetString());
  }
  return IsError(Status) ? SHELL_UNSUPPORTED : SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription HexEditCommand{
    .Name = u"hexedit",
    .Handler = HexEditCommandHandler,
    .Help = {Msg::HexEditPage, Page},
    .Switches = Switches,
};

}  // namespace shell::editor::hex
