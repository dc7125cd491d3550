// The level 1 set: the commands that steer scripts.
#pragma once

#include "shell/commands/script/messages.h"
#include "shell/framework/command.h"

namespace shell::script {

extern const CommandDescription ExitCommand;
extern const CommandDescription StallCommand;
extern const CommandDescription ForCommand;
extern const CommandDescription GotoCommand;
extern const CommandDescription IfCommand;
extern const CommandDescription ShiftCommand;
extern const CommandDescription ElseCommand;
extern const CommandDescription EndIfCommand;
extern const CommandDescription EndForCommand;

}  // namespace shell::script
