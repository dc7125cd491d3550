// The Driver1 set: the commands of the driver model.
#pragma once

#include "shell/commands/driver/messages.h"
#include "shell/framework/command.h"

namespace shell::driver {

inline constexpr CommonMessages Driver1Messages{Msg::UnknownFlag, Msg::TooFewArguments, Msg::TooManyArguments,
                                                Msg::InvalidArgument, Msg::SfoHeader};

extern const CommandDescription ConnectCommand;
extern const CommandDescription DevicesCommand;
extern const CommandDescription DevTreeCommand;
extern const CommandDescription DhCommand;
extern const CommandDescription DisconnectCommand;
extern const CommandDescription DriversCommand;
extern const CommandDescription DrvCfgCommand;
extern const CommandDescription DrvDiagCommand;
extern const CommandDescription OpenInfoCommand;
extern const CommandDescription ReconnectCommand;
extern const CommandDescription UnloadCommand;

// The two steps of reconnect. It may name a child as a third handle, which connect then passes over.
SHELL_STATUS DisconnectCommandHandler(Invocation& Call);
SHELL_STATUS Connect(Invocation& Call, bool InReconnect);

}  // namespace shell::driver
