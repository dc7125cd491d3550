#include "shell/core/prompt.h"

#include "shell/core/environment.h"
#include "shell/core/pipeline.h"
#include "shell/core/scanner.h"
#include "shell/core/shell_info.h"
#include "shell/framework/line_reader.h"
#include "shell/framework/output.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

constexpr UINTN DefaultColumns = 80;
constexpr UINTN DefaultRows = 25;

// A nested shell reads its parent's keyboard, and so cannot know it by its address. It is the one file that
// has no position and cannot be written.
bool IsKeyboard(FileView Input) { return !Input.Tell() && StatusOf(Input.Write({})) == EFI_UNSUPPORTED; }

// Nothing that the last command did to the console outlasts it.
void ShowFreshPrompt() {
  ShellInfoObject.BufferToFreeList.Clear();
  ShellInfoObject.PageBreakEnabled = DefaultPageBreak;
  ShellInfoObject.ConsoleInfo->LoggingEnabled = true;
  ShellInfoObject.ConsoleInfo->PageRowCount = 0;
  Ignore(gBS->CheckEvent(ShellInfoObject.NewEfiShellProtocol->ExecutionBreak));
  MoveToRowStart();
  PrintPrompt();
}

// A line may fill the screen.
UINTN LongestLine() {
  UINTN Columns = 0;
  UINTN Rows = 0;
  const EFI_STATUS Status = gST->ConOut->QueryMode(gST->ConOut, gST->ConOut->Mode->Mode, &Columns, &Rows);
  return IsError(Status) ? DefaultColumns * DefaultRows : Columns * Rows;
}

EFI_STATUS ShowPromptAndRun(FileView Keyboard, String& Line) {
  TRY(Line.Resize(LongestLine()));
  ShowFreshPrompt();
  Line.Truncate(TRY(Keyboard.Read(MutableBytesOf(Line))) / sizeof(CHAR16));
  Line.TruncateAtTerminator();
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
