// What is replaced in a command line before it runs. The line grows as needed and is never cut.
#pragma once

#include "base/string.h"

namespace shell {

// Replaces the first word's alias, then the variables, and turns a request for help into a help command.
EFI_STATUS PrepareCommandLine(String& Line);

// Whether the alias step leaves this trimmed line as it is, and will on every later pass: its first word
// names a built-in command, and those are all registered at start.
bool KeepsItsFirstWord(std::u16string_view Line);

// The steps of `PrepareCommandLine` after the alias, for a trimmed line that `KeepsItsFirstWord`.
EFI_STATUS ExpandCommandLine(String& Line);

// Whether the line holds one of %0 to %9, which the next one replaces.
bool HoldsPositionalParameter(std::u16string_view Line);

// Replaces %0 to %9 by a script's arguments, and those of %1 to %9 that it lacks by "".
EFI_STATUS ReplacePositionalParameters(String& Line, std::span<const String> Arguments);

}  // namespace shell
