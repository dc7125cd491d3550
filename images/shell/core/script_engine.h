// Running scripts. Commands steer one by moving its current line, and end it by asking to exit.
#pragma once

#include "shell/framework/file.h"

namespace shell {

// The script's arguments are the words of CommandLine, with their quotes. An error means that nothing ran:
// a script that was read gives EFI_SUCCESS, whatever its lines did.
EFI_STATUS RunScript(ZStringView ScriptPath, std::u16string_view CommandLine);
EFI_STATUS RunScriptFromHandle(ShellFile Source, std::u16string_view Name, std::u16string_view CommandLine);

}  // namespace shell
