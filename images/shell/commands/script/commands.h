// The level 1 set: the commands that steer scripts.
#pragma once

#include "shell/commands/script/messages.h"
#include "shell/framework/command.h"

namespace shell::script {

extern const CommandDescription ExitCommand;

}  // namespace shell::script
