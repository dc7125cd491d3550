// The level 3 set: the commands of the interactive shell.
#pragma once

#include "shell/commands/console/messages.h"
#include "shell/framework/command.h"

namespace shell::console {

extern const CommandDescription EchoCommand;

}  // namespace shell::console
