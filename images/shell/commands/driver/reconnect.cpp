// reconnect: runs disconnect and then connect on its own line.
#include "shell/commands/driver/commands.h"
#include "shell/commands/driver/consoles.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "reconnect.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-r"}};

SHELL_STATUS ReconnectCommandHandler(Invocation& Call) {
  Invocation AsDisconnect(DisconnectCommand, Driver1Messages, Call.HiiHandle());
  Invocation AsConnect(ConnectCommand, Driver1Messages, Call.HiiHandle());
  TRY(AsDisconnect.Parse());
  TRY(AsConnect.Parse());

  TRY(DisconnectCommandHandler(AsDisconnect));
  if (Call.Has(u"-r")) {
    Ignore(ReconnectConsoles());
  }
  return Connect(AsConnect, true);
}

}  // namespace

constexpr CommandDescription ReconnectCommand{
    .Name = u"reconnect",
    .Handler = ReconnectCommandHandler,
    .Help = {Msg::ReconnectPage, Page},
    .Switches = Switches,
};

}  // namespace shell::driver
