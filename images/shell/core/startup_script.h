// What the shell runs before its first prompt.
#pragma once

#include "shell/framework/file.h"

namespace shell {

// Runs the file named on the shell's command line, or else "startup.nsh" after a countdown.
EFI_STATUS RunStartupScript();

// Opens a file, for reading, in the root of the volume that the shell was loaded from.
Result<ShellFile> OpenOnShellDevice(std::u16string_view FileName);

}  // namespace shell
