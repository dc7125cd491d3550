// The level 2 set: files, mappings, variables, reset and the clock.
#pragma once

#include "shell/commands/file/clock_messages.h"
#include "shell/commands/file/messages.h"
#include "shell/framework/command.h"

namespace shell::file {

extern const CommandDescription AttribCommand;
extern const CommandDescription CdCommand;
extern const CommandDescription CpCommand;
extern const CommandDescription LoadCommand;
extern const CommandDescription MapCommand;
extern const CommandDescription MkDirCommand;
extern const CommandDescription MvCommand;
extern const CommandDescription ParseCommand;
extern const CommandDescription ResetCommand;
extern const CommandDescription SetCommand;
extern const CommandDescription LsCommand;
extern const CommandDescription RmCommand;
extern const CommandDescription VolCommand;
extern const CommandDescription DateCommand;
extern const CommandDescription TimeCommand;
extern const CommandDescription TimeZoneCommand;

}  // namespace shell::file
