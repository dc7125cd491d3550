// pause: holds a script until a key is pressed, or ends it.
#include "shell/commands/console/commands.h"
#include "shell/framework/script.h"
#include "shell/framework/session.h"
#include "shell/framework/shortage.h"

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
  const Result<PROMPT_ANSWER> Answer =
      Call.Ask(PromptQuitContinue, Call.Has(u"-q") ? StringId() : Msg::PausePrompt);
  if (!Answer || *Answer == AnswerQuit) {
    // A prompt that could not be put up ends the script too, but not as though it had been told to.
    const SHELL_STATUS Failed = HasNotedShortage() ? SHELL_OUT_OF_RESOURCES : ToShellStatus(StatusOf(Answer));
    ShellCommandRequestExit(true, static_cast<UINT64>(Answer ? SHELL_SUCCESS : Failed));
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
