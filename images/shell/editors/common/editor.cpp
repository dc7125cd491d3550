#include "shell/editors/common/editor.h"

#include "base/text.h"
#include "shell/framework/ctrl_s_claim.h"
#include "shell/framework/session.h"

namespace shell::editor {
namespace {

constexpr UINTN MicrosecondsBetweenPolls = 50;
constexpr UINTN LongestSavePrompt = 50;

constexpr CHAR16 CodeOfControl(CHAR16 Letter) { return Letter - u'A' + 1; }

}  // namespace

EFI_STATUS Editor::Open(const SetUpMessages& Messages) {
  const auto Fail = [this](StringId Message) {
    mPrinter.Print(Message);
    return EFI_LOAD_ERROR;
  };
  // Full rows would count as lines, and bring the page-break question into the middle of the picture.
  ShellLibSetPageBreak(false);
  if (IsError(mDisplay.Open())) {
    return Fail(Messages.TitleBarFailed);
  }
  mCtrlSClaim = OrEmpty(ClaimCtrlS());
  if (!IsCtrlSClaimed()) {
    return Fail(Messages.MainMenuFailed);
  }
  if (IsError(Status.StatusBarInit())) {
    return Fail(Messages.StatusBarFailed);
  }
  mPointer.Find();
  return EFI_SUCCESS;
}

void Editor::ResetView() {
  mView = {};
  mPointer.GoHome();
}

EDITOR_POSITION Editor::PaintAll() {
  mDisplay.BlankWorkArea();
  const EDITOR_POSITION Cursor = Paint();
  if (mPointer.MouseSupported()) {
    mDisplay.Invert(mPointer.MousePosition);
  }
  return Cursor;
}

bool Editor::MenuBarDispatchControlHotKey(EFI_INPUT_KEY Key) {
  const ControlKey* Bound = FindIf(mMenu.ControlBasedMenuFunctions, [Key](const ControlKey& Each) {
    return CodeOfControl(Each.Letter) == Key.UnicodeChar;
  });
  if (Bound != nullptr) {
    Ignore(Bound->Function(*this));
  }
  return Bound != nullptr;
}

EFI_STATUS Editor::MenuBarDispatchFunctionKey(EFI_INPUT_KEY Key) {
  const UINTN Index = Key.ScanCode - SCAN_F1;
  return Index < mMenu.MenuItems.size() ? mMenu.MenuItems[Index].Function(*this)
                                        : Status.Report(UnknownCommand);
}

// Fails only for lack of memory; any other failure is a matter for the status bar.
EFI_STATUS Editor::HandleKey(EFI_INPUT_KEY Key) {
  Status.BeginKey();
  if (!MenuBarDispatchControlHotKey(Key)) {
    const EFI_STATUS Outcome = Key.ScanCode < SCAN_F1 ? HandleInput(Key) : MenuBarDispatchFunctionKey(Key);
    if (Outcome == EFI_OUT_OF_RESOURCES) {
      return Outcome;
    }
    if (IsError(Outcome) && Outcome != Cancelled && Status.StatusBarGetString().empty()) {
      Status.StatusBarSetStatusString(DiskErrorTryAgain);
    }
  }
  AfterKey();
  Status.EndKey();
  return EFI_SUCCESS;
}

EFI_STATUS Editor::MainEditorKeyInput() {
  mDisplay.Show(PaintAll());
  while (!EditorExit) {
    if (const auto State = mPointer.Poll(mDisplay)) {
      MainEditorHandleMouseInput(*State);
      mDisplay.Show(PaintAll());
    }
    const Result<std::optional<EFI_INPUT_KEY>> Key = PollKey();
    if (!Key) {
      return Status.Report(ShortText<32>(u"%r", Key.error()).View(), Key.error());
    }
    if (*Key) {
      TRY(HandleKey(**Key));
      mDisplay.Show(PaintAll());
    }
    Ignore(gBS->Stall(MicrosecondsBetweenPolls));
  }
  return EFI_SUCCESS;
}

Result<Answer> Editor::Ask(std::u16string_view Prompt, UINTN StringSize) {
  PaintAll();
  return InputBarRefresh(mDisplay, Prompt, StringSize);
}

Result<Answer> Editor::AskUntilAnswered(std::u16string_view Prompt, UINTN StringSize) {
  while (true) {
    if (Result<Answer> Typed = Ask(Prompt, StringSize); !Typed || !Typed->empty()) {
      return Typed;
    }
  }
}

Result<CHAR16> Editor::Choose(std::u16string_view Prompt, std::u16string_view Letters) {
  const CHAR16 Letter = TRY(InputBarChoose(mDisplay, PaintAll(), Prompt, Letters));
  if (Letter == u'C') {
    return Failure(Cancelled);
  }
  return Letter;
}

Result<bool> Editor::Confirm(std::u16string_view Prompt) { return TRY(Choose(Prompt, u"YNC")) == u'Y'; }

Result<Answer> Editor::AskNameToOpen() { return AskUntilAnswered(u"File Name to Open: ", LongestAnswer); }

Result<String> Editor::AskNameToSave(std::u16string_view CurrentName) {
  using Prompt = ShortText<LongestSavePrompt + 1>;
  constexpr std::u16string_view CutEnd = u"...]";
  Prompt Question(u"File to Save: [%s]", CurrentName);
  if (Question.View().size() == LongestSavePrompt) {
    Question = Prompt(u"%s%s", Question.View().substr(0, LongestSavePrompt - CutEnd.size()), CutEnd);
  }
  const Answer Typed = TRY(Ask(Question.View(), LongestAnswer));
  Result<String> Name = String::Copy(Typed.empty() ? CurrentName : Typed.View());
  if (!Name) {
    return Failure(Status.Report(WriteFileFailed, EFI_LOAD_ERROR));
  }
  return Name;
}

EFI_STATUS Editor::ConfirmOverwriting() {
  return TRY(Confirm(u"File exists. Overwrite (Yes/No/Cancel) ? ")) ? EFI_SUCCESS : Cancelled;
}

EFI_STATUS Editor::DisplayHelp() {
  const EDITOR_POSITION Cursor = PaintAll();
  mDisplay.BlankWorkArea();
  UINTN Row = Screen::FirstWorkRow;
  for (const StringId Line : mMenu.HelpLines.first(std::min(mMenu.HelpLines.size(), mDisplay.WorkRows()))) {
    const String Text = OrEmpty(mPrinter.Text(Line));
    mDisplay.Put({Row++, 1}, TrimEnd(Text, u" \r\n"), Style::Emphasis);
  }
  mDisplay.Show(Cursor);
  while (TRY(WaitForKey()).UnicodeChar != CodeOfControl(u'W')) {
  }
  return EFI_SUCCESS;
}

}  // namespace shell::editor
