// The Driver1 set: the commands of the driver model.
#pragma once

#include "shell/commands/driver/messages.h"
#include "shell/framework/command.h"

namespace shell::driver {}  // namespace shell::driver
