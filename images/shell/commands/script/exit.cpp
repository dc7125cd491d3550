// exit: ends the shell, or only the running script.
#include "shell/commands/script/commands.h"
#include "shell/framework/script.h"
#include "shell/framework/session.h"

namespace shell::script {
namespace {

constexpr CHAR8 Page[] = {
#embed "exit.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"/b"}};

SHELL_STATUS ExitCommandHandler(Invocation& Call) {
  const UINT64 Code = TRY(Call.Number(Call.Argument(0).value_or(u"0")));
  ShellCommandRequestExit(Call.Has(u"/b") && ShellLibBatchIsActive(), Code);
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription ExitCommand{
    .Name = u"exit",
    .Handler = ExitCommandHandler,
    .Help = {Msg::ExitPage, Page},
    .Switches = Switches,
};

}  // namespace shell::script
