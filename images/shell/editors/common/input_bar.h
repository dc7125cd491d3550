// Questions on the bottom row of the screen. None of them needs memory.
#pragma once

#include <optional>

#include "shell/editors/common/screen.h"
#include "uefi/console.h"

namespace shell::editor {

// The user pressed Escape. A command passes it up with `TRY`, and the key loop takes it for success.
inline constexpr EFI_STATUS Cancelled = EFI_NOT_READY;

inline constexpr UINTN LongestAnswer = 100;

class Answer {
public:
  ZStringView View() const { return {mText.data(), mLength}; }
  operator ZStringView() const { return View(); }
  UINTN size() const { return mLength; }
  bool empty() const { return mLength == 0; }

  void Append(CHAR16 Character) { mText[mLength++] = Character; }
  void RemoveLast() { mText[--mLength] = CHAR_NULL; }

private:
  std::array<CHAR16, LongestAnswer + 1> mText{};
  UINTN mLength = 0;
};

constexpr bool IsEnterChar(CHAR16 Char) { return Char == CHAR_CARRIAGE_RETURN || Char == CHAR_LINEFEED; }
constexpr bool IsTypableChar(CHAR16 Char) { return Char >= u' ' && Char <= u'\x7F'; }

// Both give EFI_END_OF_FILE once redirected input is used up, since no key can follow then.
Result<std::optional<EFI_INPUT_KEY>> PollKey();
Result<EFI_INPUT_KEY> WaitForKey();

// Reads up to StringSize characters, until Enter.
Result<Answer> InputBarRefresh(Screen& Display, std::u16string_view Prompt, UINTN StringSize);

// Waits for one of Letters, which are in upper case, and gives it. Meanwhile the cursor stays in the work
// area, on whatever the question is about.
Result<CHAR16> InputBarChoose(Screen& Display, EDITOR_POSITION Cursor, std::u16string_view Prompt,
                              std::u16string_view Letters);

}  // namespace shell::editor
