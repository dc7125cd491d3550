// edit: the full-screen text editor, a command of the Debug1 set.
#pragma once

#include "shell/editors/common/messages.h"
#include "shell/framework/command.h"

namespace shell::editor::text {

extern const CommandDescription EditCommand;

}  // namespace shell::editor::text
