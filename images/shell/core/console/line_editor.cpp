#include "shell/core/console/line_editor.h"

#include "base/event.h"
#include "shell/core/console/completion.h"
#include "shell/core/console/edited_line.h"
#include "shell/core/console/output_text.h"
#include "shell/core/console/scroll_back.h"
#include "shell/core/shell_info.h"
#include "shell/framework/prompt.h"

namespace shell {
namespace {

// One character and the terminator.
constexpr UINTN SmallestBuffer = 2 * sizeof(CHAR16);

// Typed text is shown as it stands: a '%' in it is no colour escape.
void Show(std::u16string_view Text) { Ignore(OutputText(*gST->ConOut, Text)); }

// EFI_END_OF_FILE for a console over a used-up file, which announces keys for ever and gives none.
Result<EFI_INPUT_KEY> NextKey() {
  constexpr UINTN FalseAlarmLimit = 10'000;
  for (UINTN FalseAlarms = 0; FalseAlarms < FalseAlarmLimit; ++FalseAlarms) {
    TRY(WaitFor(gST->ConIn->WaitForKey));
    EFI_INPUT_KEY Key{};
    const EFI_STATUS Status = gST->ConIn->ReadKeyStroke(gST->ConIn, &Key);
    if (Status != EFI_NOT_READY) {
      TRY(Status);
      return Key;
    }
  }
  return Failure(EFI_END_OF_FILE);
}

void ShowCommandHistory(ScreenSize Screen) {
  constexpr UINTN Indent = 4;
  Show(u"\r\n");
  UINTN Number = 0;
  UINTN RowsShown = 0;
  for (const String& Line : ShellInfoObject.HistoryList) {
    const UINTN RowsNeeded = (Line.size() + Indent + 1) / Screen.Columns + 1;
    if (RowsShown + RowsNeeded >= Screen.Rows) {
      Ignore(ShellLibPromptResponseHii(PromptPressEnter, CoreMsg::PressEnter,
                                       ShellInfoObject.ShellHiiHandle.Handle()));
      RowsShown = 0;
    }
    Show(ShortText<16>(u"%2d. ", ++Number).View());
    Show(Line);
    Show(u"\r\n");
    RowsShown += RowsNeeded;
  }
}

class LineEditor {
public:
  explicit LineEditor(EditedLine& Line) : mLine(Line) {}

  EFI_STATUS Run() {
    const ScopeExit BackToLiveScreen([] { Ignore(ConsoleLoggerLive(*ShellInfoObject.ConsoleInfo)); });
    for (;;) {
      const EFI_INPUT_KEY Key = TRY(NextKey());
      if (Key.UnicodeChar != CHAR_TAB) {
        mCompletion = {};
      }
      if (ScrollFor(Key)) {
        continue;
      }
      if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
        mLine.CursorToEnd();
        mLine.ShowCursor();
        Show(u"\r\n");
        return EFI_SUCCESS;
      }
      if (Key == EFI_INPUT_KEY{SCAN_F7, CHAR_NULL}) {
        ShowCommandHistory(mLine.Screen());
        mLine.Abandon();
        return EFI_SUCCESS;
      }
      Key.UnicodeChar == CHAR_NULL ? ActOnScanCode(Key.ScanCode) : ActOnCharacter(Key.UnicodeChar);
      mLine.ShowCursor();
    }
  }

private:
  // Whether the key scrolls. Any other returns to the live screen.
  static bool ScrollFor(EFI_INPUT_KEY Key) {
    CONSOLE_LOGGER_RECORD& Logger = *ShellInfoObject.ConsoleInfo;
    const bool Forward = Key == EFI_INPUT_KEY{SCAN_PAGE_DOWN, CHAR_NULL};
    const bool Scrolls = Forward || Key == EFI_INPUT_KEY{SCAN_PAGE_UP, CHAR_NULL};
    Ignore(Scrolls ? ConsoleLoggerScroll(Forward, HalfScreen, Logger) : ConsoleLoggerLive(Logger));
    return Scrolls;
  }

  void ActOnCharacter(CHAR16 Character) {
    if (Character == CHAR_BACKSPACE) {
      mLine.DeleteBeforeCursor();
    } else if (Character == CHAR_TAB) {
      Complete();
    } else if (Character >= u' ') {
      mLine.Type(Character, ShellInfoObject.InsertModeOn);
    }
  }

  void ActOnScanCode(UINT16 ScanCode) {
    const UINTN HistorySize = ShellInfoObject.HistoryList.size();
    switch (ScanCode) {
      case SCAN_UP: return Recall(mRecalled.value_or(HistorySize) - 1);
      case SCAN_DOWN: return Recall(mRecalled ? *mRecalled + 1 : 0);
      case SCAN_RIGHT: return mLine.CursorStepForward();
      case SCAN_LEFT: return mLine.CursorStepBack();
      case SCAN_HOME: return mLine.CursorToStart();
      case SCAN_END: return mLine.CursorToEnd();
      case SCAN_DELETE: return mLine.DeleteAtCursor();
      case SCAN_ESC: return mLine.ReplaceFrom(0, {});
      case SCAN_INSERT: ShellInfoObject.InsertModeOn = !ShellInfoObject.InsertModeOn; return;
      default: return;
    }
  }

  // Beyond either end of the history lies the list head, which shows no entry and leaves the line as it is.
  // From there, Up goes on with the newest entry and Down with the oldest.
  void Recall(UINTN Index) {
    if (Index >= ShellInfoObject.HistoryList.size()) {
      mRecalled.reset();
      return;
    }
    mRecalled = Index;
    mLine.ReplaceFrom(0, ShellInfoObject.HistoryList[Index]);
  }

  void Complete() {
    const Vector<String>& Candidates = mCompletion.Candidates;
    if (Candidates.empty()) {
      mCompletion = OrEmpty(BuildTabCompletionList(mLine.Text()));
      mTabCount = 0;
    }
    if (!Candidates.empty()) {
      mLine.ReplaceFrom(mCompletion.CompletionStart, Candidates[mTabCount++ % Candidates.size()]);
    }
  }

  EditedLine& mLine;
  std::optional<UINTN> mRecalled;
  TabCompletionList mCompletion;
  UINTN mTabCount = 0;
};

}  // namespace

EFI_STATUS LineEditorRead(EFI_FILE_PROTOCOL*, UINTN* Size, void* Data) {
  if (Size != nullptr && *Size < SmallestBuffer) {
    *Size = SmallestBuffer;
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Size == nullptr || Data == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const MutableByteSpan Target = MutableBytesAt(Data, std::exchange(*Size, 0));
  StoreUnaligned(Data, CHAR_NULL);
  if (ShellInfoObject.ShellInitSettings.NoConsoleIn) {
    return EFI_SUCCESS;
  }

  EditedLine Line = TRY(EditedLine::AtCursor(Target.size() / sizeof(CHAR16)));
  if (const EFI_STATUS Status = LineEditor(Line).Run(); Status != EFI_END_OF_FILE) {
    TRY(Status);
  }
  if (!Line.Text().empty()) {
    AddToHistory(Line.Text());
  }
  *Size = CopyBytes(Target, Line.Text().BytesWithTerminator()) - sizeof(CHAR16);
  return EFI_SUCCESS;
}

}  // namespace shell
