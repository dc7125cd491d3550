// drvcfg's work with files, which hold HII package lists back to back, just as the database exports them.
#pragma once

#include "shell/commands/driver/commands.h"

namespace shell::driver {

// Without a handle, every list.
SHELL_STATUS DrvCfgExportToFile(const Invocation& Call, EFI_HANDLE Handle, ZStringView FileName);

// Without a handle, each list goes to the device that it names. A malformed file updates nothing.
SHELL_STATUS DrvCfgImportFromFile(const Invocation& Call, EFI_HANDLE Handle, ZStringView FileName);

}  // namespace shell::driver
