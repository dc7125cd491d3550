// The general commands of the Debug1 set: memory, variables, files and devices.
#pragma once

#include "shell/commands/debug/messages.h"
#include "shell/framework/command.h"

namespace shell::debug {

extern const CommandDescription SetSizeCommand;

}  // namespace shell::debug
