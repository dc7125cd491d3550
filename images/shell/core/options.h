// The shell's own command line: options, then a script or program with its arguments.
#pragma once

#include "shell/core/shell_info.h"

namespace shell {

// It reports an argument that is no option, and gives EFI_INVALID_PARAMETER.
Result<ShellOptions> ParseShellOptions(std::span<CHAR16* const> Arguments);

}  // namespace shell
