#include "shell/core/prompt.h"

#include "shell/core/console/edited_line.h"
#include "shell/core/environment.h"
#include "shell/core/files/console_files.h"
#include "shell/core/pipeline.h"
#include "shell/core/scanner.h"
#include "shell/core/shell_info.h"
#include "shell/framework/line_reader.h"
#include "shell/framework/output.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

// Asking for a break consumes it.
void ForgetBreak() { Ignore(gBS->CheckEvent(ShellInfoObject.NewEfiShellProtocol->ExecutionBreak)); }

// Nothing that the last command did to the console outlasts it.
void ShowFreshPrompt() {
  ShellInfoObject.BufferToFreeList.Clear();
  ShellInfoObject.PageBreakEnabled = DefaultPageBreak;
  ShellInfoObject.ConsoleInfo->LoggingEnabled = true;
  ShellInfoObject.ConsoleInfo->PageRowCount = 0;
  ForgetBreak();
  MoveToRowStart();
  PrintPrompt();
}

EFI_STATUS ShowPromptAndRun(FileView Keyboard, String& Line) {
  const auto [Columns, Rows] = CurrentScreenSize();
  TRY(Line.Resize(Columns * Rows));
  ShowFreshPrompt();
  Line.Truncate(TRY(Keyboard.Read(MutableBytesOf(Line))) / sizeof(CHAR16));
  Line.TruncateAtTerminator();
  ForgetBreak();  // a Ctrl-C from before Enter was not meant for this line
  return RunCommandLine(Line);
}

// Variables and 8-bit files behind their wrapper give UCS-2 without a byte-order mark.
Result<String> ReadRemainingText(FileView Input) {
  constexpr UINTN BlockSize = 0x10000;
  Buffer Bytes;
  UINTN Count = 0;
  do {
    const UINTN Start = Bytes.size();
    TRY(Bytes.Resize(Start + BlockSize));
    Count = TRY(Input.Read(MutableByteSpan(Bytes).subspan(Start)));
    Bytes.Truncate(Start + Count);
  } while (Count != 0 && Input.Tell());  // a variable gives its whole value to every read
  const PackedText Wide = PackedText::In(Bytes);
  if (!Wide.empty() && Wide[0] == ByteOrderMark) {
    return String::Copy(PackedText::In(Wide.Bytes().subspan(sizeof(CHAR16))));
  }
  return !Wide.empty() && Bytes[1] == 0 ? String::Copy(Wide) : Widen(AsciiTextIn(Bytes));
}

EFI_STATUS RunRedirectedInput(FileView Input) {
  const String Text = TRY(ReadRemainingText(Input));
  for (std::u16string_view Rest = Text; !Rest.empty() && !ShellCommandExitRequested();) {
    ShowFreshPrompt();
    const std::u16string_view Line = TakeLine(Rest);
    ShellLibPrint(u"%s\r\n", Line);
    Ignore(RunCommandLine(Line));
  }
  return EFI_SUCCESS;
}

}  // namespace

void MoveToRowStart() {
  Ignore(gST->ConOut->SetCursorPosition(gST->ConOut, 0, gST->ConOut->Mode->CursorRow));
}

void PrintPrompt() {
  const ENV_VAR_ENTRY* Directory = EnvFindVariable(u"cwd");
  if (Directory != nullptr && Directory->Value.size() > 1) {
    PrintCoreMessage(CoreMsg::DirectoryPrompt, {Directory->Value});
  } else {
    PrintCoreMessage(CoreMsg::PlainPrompt);
  }
}

void RunPromptLoop() {
  const FileView Input = ShellInfoObject.NewShellParametersProtocol->StdIn;
  if (!IsKeyboard(Input)) {
    if (const EFI_STATUS Status = RunRedirectedInput(Input); IsError(Status)) {
      ReportLineFailure(Status);
    }
    return;
  }
  String Line;
  while (!ShellCommandExitRequested()) {
    Ignore(ShowPromptAndRun(Input, Line));
  }
}

}  // namespace shell
