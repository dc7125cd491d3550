#include "shell/core/script_engine.h"

#include "base/text.h"
#include "shell/core/expansion.h"
#include "shell/core/parameters.h"
#include "shell/core/pipeline.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_info.h"
#include "shell/framework/file.h"
#include "shell/framework/line_reader.h"
#include "shell/framework/output.h"
#include "shell/framework/registry.h"
#include "shell/framework/script.h"
#include "shell/framework/session.h"

namespace shell {
namespace {

// The file is closed before the first line runs, which may well take its volume away.
[[gnu::noinline]] Result<Owned<SHELL_SCRIPT>> ReadScript(ShellFile Source, std::u16string_view Name,
                                                         std::span<CHAR16* const> Arguments) {
  Owned<SHELL_SCRIPT> Script = TRY(New<SHELL_SCRIPT>());
  TRY(Script->ScriptName.Assign(Name));
  for (const CHAR16* Argument : Arguments) {
    TRY(Script->Argv.Append(TRY(String::Copy(Argument))));
  }
  LineReader Reader(Source);
  for (UINTN Number = 1;; ++Number) {
    std::optional<String> Line = TRY(Reader.Next());
    if (!Line) {
      return Script;
    }
    if (!Line->empty() && Line->front() != u'#') {
      TRY(Script->Lines.Append({.LineNumber = Number, .Text = std::move(*Line)}));
    }
  }
}

EFI_STATUS SubstituteLine(const SHELL_SCRIPT& Script, String& Line) {
  TRY(Line.Assign(WithoutComment(Script.Lines[Script.CurrentLine].Text)));
  RemoveCaretsBefore(Line, u':');
  return ReplacePositionalParameters(Line, Script.Argv);
}

EFI_STATUS RunWithoutEcho(std::u16string_view Line) {
  const bool EchoWasOn = ShellCommandEchoIsOn();
  ShellCommandSetEcho(false);
  const EFI_STATUS Status = RunCommandLine(Line.substr(1));
  if (Line != u"@echo -off" && Line != u"@echo -on") {
    ShellCommandSetEcho(EchoWasOn);
  }
  return Status;
}

EFI_STATUS RunWithEcho(std::u16string_view Line) {
  if (ShellCommandEchoIsOn()) {
    PrintPrompt();
    ShellLibPrint(u"%s\r\n", Line);
  }
  return RunCommandLine(Line);
}

bool GoesOnAfter(EFI_STATUS Status) {
  if (ShellCommandGetScriptExit()) {
    StoreLastError(ShellCommandExitValue());
    ShellCommandWithdrawScriptExit();
    return false;
  }
  if (ShellLibBreakRequested()) {
    ShellCommandNoteBreak();
  }
  return !ShellCommandBreakNoted() && !IsError(Status) && !ShellCommandExitRequested();
}

// A line without a positional parameter gives the same text on every pass, and the steps of the pipeline
// before its variables do too if its first word names a built-in command. Out of line, since the engine's
// frame stays on the stack while a script runs a script.
[[gnu::noinline]] void KeepUnexpanded(SCRIPT_LINE& Current, std::u16string_view Command) {
  const std::u16string_view Unexpanded = Trim(WithoutComment(Command));
  if (!HoldsPositionalParameter(Current.Text) && KeepsItsFirstWord(Unexpanded)) {
    Ignore(Current.Unexpanded.Assign(Unexpanded));
  }
}

// Tells whether the script goes on.
bool RunCurrentLine(SHELL_SCRIPT& Script) {
  const FreeListScope Strings;
  SCRIPT_LINE& Current = Script.Lines[Script.CurrentLine];
  const ScriptLineData* Kept = Current.LineData.get();
  if (!ShellCommandEchoIsOn()) {
    if (Kept != nullptr && !Kept->ShortForm().empty()) {
      return GoesOnAfter(RunCommandLine(Kept->ShortForm()));
    }
    if (!Current.Unexpanded.empty()) {
      return GoesOnAfter(RunUnexpandedLine(Current.Unexpanded));
    }
  }
  Scratch<String> Line;
  if (const EFI_STATUS Status = SubstituteLine(Script, Line); IsError(Status)) {
    ReportLineFailure(Status);
    return false;
  }
  const std::u16string_view Command = TrimStart(Line);
  if (Command.empty() || Command.starts_with(u':')) {
    return true;
  }
  if (Command.starts_with(u'@')) {
    return GoesOnAfter(RunWithoutEcho(Command));
  }
  KeepUnexpanded(Current, Command);
  return GoesOnAfter(RunWithEcho(Line));
}

void RunLines(SHELL_SCRIPT& Script) {
  while (Script.CurrentLine < Script.Lines.size()) {
    const UINTN Running = Script.CurrentLine;
    if (!RunCurrentLine(Script)) {
      return;
    }
    if (Script.CurrentLine == Running && ++Script.CurrentLine < Script.Lines.size()) {
      Script.Lines[Script.CurrentLine].StartFresh = true;
    }
  }
}

}  // namespace

EFI_STATUS RunScript(ZStringView ScriptPath, std::u16string_view CommandLine) {
  if (const EFI_STATUS Status = ShellLibPathIsFile(ScriptPath); IsError(Status)) {
    return Status == EFI_OUT_OF_RESOURCES ? Status : EFI_INVALID_PARAMETER;
  }
  return RunScriptFromHandle(TRY(ShellLibOpenByName(ScriptPath, OpenMode::Read)), ScriptPath, CommandLine);
}

EFI_STATUS RunScriptFromHandle(ShellFile Source, std::u16string_view Name, std::u16string_view CommandLine) {
  ArgumentScope Arguments(*ShellInfoObject.NewShellParametersProtocol);
  TRY(Arguments.SwapInArguments(CommandLine, Quotes::Keep));
  const bool EchoWasOn = ShellCommandEchoIsOn();
  RunLines(*ShellCommandPushOrPopScript(TRY(ReadScript(std::move(Source), Name, Arguments.Arguments()))));
  if (ShellCommandPushOrPopScript(nullptr) == nullptr) {
    ShellCommandSetEcho(EchoWasOn);
    if (ShellCommandWithdrawBreak()) {
      StoreLastError(static_cast<UINT32>(SHELL_ABORTED));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace shell
