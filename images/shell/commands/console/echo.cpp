// echo: prints its arguments, or shows or sets whether the lines of a script are shown.
#include "shell/commands/console/commands.h"
#include "shell/framework/script.h"
#include "shell/framework/text.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "echo.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-on"}, {u"-off"}};

SHELL_STATUS EchoCommandHandler(Invocation& Call) {
  if (Call.Has(u"-on") || Call.Has(u"-off")) {
    ShellCommandSetEcho(Call.Has(u"-on"));
  } else if (Call.Arguments().empty()) {
    Call.Print(ShellCommandEchoIsOn() ? StringId(Msg::EchoIsOn) : Msg::EchoIsOff);
  } else {
    Call.Print(u"%s\r\n", TRY(JoinWords(Call.Arguments())));
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription EchoCommand{
    .Name = u"echo",
    .Handler = EchoCommandHandler,
    .Help = {Msg::EchoPage, Page},
    .Switches = Switches,
    .AlwaysAllowNumbers = true,
    .AffectsLastError = false,
};

}  // namespace shell::console
