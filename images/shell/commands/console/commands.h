// The level 3 set: the commands of the interactive shell.
#pragma once

#include "shell/commands/console/messages.h"
#include "shell/framework/command.h"

namespace shell::console {

extern const CommandDescription EchoCommand;
extern const CommandDescription TypeCommand;
extern const CommandDescription TouchCommand;
extern const CommandDescription VerCommand;
extern const CommandDescription AliasCommand;
extern const CommandDescription ClsCommand;
extern const CommandDescription PauseCommand;
extern const CommandDescription GetMtcCommand;
extern const CommandDescription HelpCommand;

}  // namespace shell::console
