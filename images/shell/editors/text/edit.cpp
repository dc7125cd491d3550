#include "shell/editors/text/edit.h"

#include "shell/editors/text/main_editor.h"
#include "shell/framework/session.h"

namespace shell::editor::text {
namespace {

constexpr CHAR8 Page[] = {
#embed "edit.man"
};

// A shell that stands nowhere yet goes to the root of the first volume on the search path.
EFI_STATUS EnsureCurrentDirectory() {
  if (ShellLibCurrentDir()) {
    return EFI_SUCCESS;
  }
  for (const std::u16string_view Element : Split(ShellLibGetEnv(u"path").value_or(u""), u';')) {
    if (Element.contains(u':')) {
      const String Root = TRY(String::Join({Element.substr(0, Element.find(u'\\')), u"\\"}));
      return ShellLibSetCurrentDir(Root);
    }
  }
  return EFI_NOT_FOUND;
}

SHELL_STATUS EditCommandHandler(Invocation& Call) {
  Ignore(EnsureCurrentDirectory());
  MAIN_EDITOR Main(Call);
  if (IsError(Main.MainEditorInit(Call.Argument(0).value_or(u"")))) {
    Call.Print(Msg::EditInitFailed);
    return SHELL_UNSUPPORTED;
  }
  EFI_STATUS Status = Main.Read(Main.FileBuffer.FileName);
  if (!IsError(Status)) {
    Status = Main.MainEditorKeyInput();
  }
  Main.MainEditorCleanup();

  if (!IsError(Status)) {
    return SHELL_SUCCESS;
  }
  if (Status == EFI_OUT_OF_RESOURCES) {
    Call.Complain(Msg::OutOfMemory);
  } else if (const ZStringView Reason = Main.Status.StatusBarGetString(); !Reason.empty()) {
    Call.Print(Msg::EditFailed, Reason);
  } else {
    Call.Print(Msg::EditUnknownError);
  }
  return SHELL_UNSUPPORTED;
}

}  // namespace

constexpr CommandDescription EditCommand{
    .Name = u"edit",
    .Handler = EditCommandHandler,
    .Help = {Msg::EditPage, Page},
    .Arguments = AtMost(1),
};

}  // namespace shell::editor::text
