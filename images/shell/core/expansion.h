// What is replaced in a command line before it runs. The line grows as needed and is never cut.
#pragma once

#include "base/string.h"

namespace shell {

// Replaces the first word's alias, then the variables, and turns a request for help into a help command.
EFI_STATUS PrepareCommandLine(String& Line);

// Replaces %0 to %9 by a script's arguments, and those of %1 to %9 that it lacks by "".
EFI_STATUS ReplacePositionalParameters(String& Line, std::span<const String> Arguments);

}  // namespace shell
