// The network commands: ping and ifconfig in the network1 set, and tftp in a set of its own.
#pragma once

#include "shell/framework/command.h"

namespace shell::network {

extern const CommandDescription PingCommand;
extern const CommandDescription IfConfigCommand;
extern const CommandDescription TftpCommand;

}  // namespace shell::network
