// pause: holds a script until a key is pressed, or ends it.
#include "shell/commands/console/commands.h"
#include "shell/framework/script.h"
#include "shell/framework/session.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "pause.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-q"}};

SHELL_STATUS PauseCommandHandler(Invocation& Call) {
  if (!ShellLibBatchIsActive()) {
    return Call.Fail(SHELL_UNSUPPORTED, Msg::NotInScript);
  }
  TRY(Call.Parse());
  if (Call.Ask(PromptQuitContinue, Call.Has(u"-q") ? StringId() : Msg::PausePrompt).value_or(AnswerQuit) ==
      AnswerQuit) {
    ShellCommandRequestExit(true, 0);
    return SHELL_ABORTED;
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription PauseCommand{
    .Name = u"pause",
    .Handler = PauseCommandHandler,
    .Help = {Msg::PausePage, Page},
    .Switches = Switches,
    .Arguments = Exactly(0),
    .ParseFirst = false,
};

}  // namespace shell::console
