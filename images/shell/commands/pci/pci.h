// The pci command, for the Debug1 set.
#pragma once

#include "shell/commands/pci/messages.h"
#include "shell/framework/command.h"

namespace shell::pci {

extern const CommandDescription PciCommand;

}  // namespace shell::pci
