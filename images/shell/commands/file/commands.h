// The level 2 set: files, mappings, variables, reset and the clock.
#pragma once

#include "shell/commands/file/messages.h"
#include "shell/framework/command.h"

namespace shell::file {}  // namespace shell::file
