#include "shell/editors/common/input_bar.h"

#include "base/event.h"
#include "base/text.h"

namespace shell::editor {
namespace {

// Gives the place where the answer begins.
EDITOR_POSITION PutPrompt(Screen& Display, std::u16string_view Prompt) {
  Display.EditorBlankScreenLine(Display.Rows(), Style::Swapped);
  return Display.Put(Display.Put({Display.Rows(), 1}, Prompt, Style::Swapped), u" ", Style::Swapped);
}

// An answer that outgrows the row scrolls to the left.
void InputBarPrintInput(Screen& Display, std::u16string_view Prompt, std::u16string_view Text) {
  const EDITOR_POSITION Start = PutPrompt(Display, Prompt);
  const UINTN Room = Display.Columns() - std::min(Start.Column, Display.Columns());
  Text.remove_prefix(Text.size() - std::min(Room, Text.size()));
  Display.Show(Display.Put(Start, Text, Style::Swapped));
}

Result<CHAR16> ReadCharacter() {
  const EFI_INPUT_KEY Key = TRY(WaitForKey());
  if (Key.ScanCode == SCAN_ESC) {
    return Failure(Cancelled);
  }
  return Key.UnicodeChar;
}

}  // namespace

// A keyboard may announce a key and then have none, as for a lone Shift. Only a file at its end goes on so.
Result<std::optional<EFI_INPUT_KEY>> PollKey() {
  constexpr UINTN MostFalseAlarms = 1000;
  for (UINTN Alarms = 0; Alarms < MostFalseAlarms; ++Alarms) {
    EFI_INPUT_KEY Key{};
    const EFI_STATUS Status = gST->ConIn->ReadKeyStroke(gST->ConIn, &Key);
    if (!IsError(Status)) {
      return Key;
    }
    if (Status != EFI_NOT_READY || IsError(gBS->CheckEvent(gST->ConIn->WaitForKey))) {
      return std::nullopt;
    }
  }
  return Failure(EFI_END_OF_FILE);
}

Result<EFI_INPUT_KEY> WaitForKey() {
  while (true) {
    TRY(WaitFor(gST->ConIn->WaitForKey));
    if (const std::optional<EFI_INPUT_KEY> Key = TRY(PollKey())) {
      return *Key;
    }
  }
}

Result<Answer> InputBarRefresh(Screen& Display, std::u16string_view Prompt, UINTN StringSize) {
  Answer Typed;
  while (true) {
    InputBarPrintInput(Display, Prompt, Typed.View());
    const CHAR16 Character = TRY(ReadCharacter());
    if (IsEnterChar(Character)) {
      return Typed;
    }
    if (Character == CHAR_BACKSPACE && !Typed.empty()) {
      Typed.RemoveLast();
    } else if (IsTypableChar(Character) && Typed.size() < std::min(StringSize, LongestAnswer)) {
      Typed.Append(Character);
    }
  }
}

Result<CHAR16> InputBarChoose(Screen& Display, EDITOR_POSITION Cursor, std::u16string_view Prompt,
                              std::u16string_view Letters) {
  PutPrompt(Display, Prompt);
  Display.Show(Cursor);
  while (true) {
    const CHAR16 Letter = UpcaseChar(TRY(ReadCharacter()));
    if (Letters.contains(Letter)) {
      return Letter;
    }
  }
}

}  // namespace shell::editor
