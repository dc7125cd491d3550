// The smbiosview command, for the Debug1 set.
#pragma once

#include "shell/commands/smbios/messages.h"
#include "shell/framework/command.h"

namespace shell::smbios {

extern const CommandDescription SmbiosViewCommand;

}  // namespace shell::smbios
