// Key strokes, and the notation in which tests write them.
#pragma once

#include <string_view>
#include <vector>

#include "uefi/console.h"

namespace host {

EFI_KEY_DATA CharacterKey(CHAR16 Character, UINT32 ShiftKeys = 0);
EFI_KEY_DATA ScanKey(UINT16 ScanCode);

// "ls{Enter}{Up}{Ctrl-C}{F10}". Characters (UTF-8) stand for themselves, a line feed for Enter and "{{" for
// a brace. The names are Enter, Tab, Backspace, Space, Esc, Up, Down, Left, Right, Home, End, PgUp, PgDn,
// Ins, Del and F1 to F12. In braces, "Ctrl-", "Alt-" or "Shift-" may precede a name or a character, and a
// count may follow: "{Down*3}". Anything else throws std::invalid_argument.
std::vector<EFI_KEY_DATA> ParseKeys(std::string_view Notation);

}  // namespace host
