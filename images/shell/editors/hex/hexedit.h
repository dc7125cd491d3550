// hexedit: the full-screen editor of bytes, a command of the Debug1 set.
#pragma once

#include "shell/editors/common/messages.h"
#include "shell/framework/command.h"

namespace shell::editor::hex {

extern const CommandDescription HexEditCommand;

}  // namespace shell::editor::hex
