// The shell's own command line: options, then a script or program with its arguments.
#pragma once

#include "shell/core/shell_info.h"

namespace shell {

// Arguments are the words of Line. It reports one that is no option, and gives EFI_INVALID_PARAMETER.
Result<ShellOptions> ParseShellOptions(std::u16string_view Line, std::span<CHAR16* const> Arguments);

}  // namespace shell
