// What the commands of the driver model read from their lines alike.
#pragma once

#include "shell/commands/driver/commands.h"

namespace shell::driver {

inline constexpr COMMAND_SWITCH ListingSwitches[] = {{u"-sfo"}, {u"-l", ArgSwitchValue}};

// The live handle with this hexadecimal number, or null.
EFI_HANDLE HandleOfText(std::u16string_view Text);

// Null for an argument that is not given. One that names no handle is refused.
Result<EFI_HANDLE> HandleArgument(const Invocation& Call, UINTN Index);

// What drvcfg and drvdiag work on. Each may be null.
struct Subject {
  EFI_HANDLE Driver;
  EFI_HANDLE Controller;
  EFI_HANDLE Child;
};

// The first three arguments.
Result<Subject> SubjectArguments(const Invocation& Call);

// The value of -l; empty without that switch.
Result<AsciiString> LanguageOption(const Invocation& Call);

}  // namespace shell::driver
