// shift: moves the script's arguments down by one.
#include "shell/commands/script/flow.h"

namespace shell::script {
namespace {

constexpr CHAR8 Page[] = {
#embed "shift.man"
};

SHELL_STATUS ShiftCommandHandler(Invocation& Call) {
  Vector<String>& Arguments = TRY(ScriptFlow::Of(Call, u"shift")).Script().Argv;
  if (Arguments.size() <= 1) {
    return Call.Fail(SHELL_UNSUPPORTED, Msg::TooFewArguments);
  }
  Arguments.Erase(0);
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription ShiftCommand{
    .Name = u"shift",
    .Handler = ShiftCommandHandler,
    .Help = {Msg::ShiftPage, Page},
    .ParseFirst = false,
    .AffectsLastError = false,
};

}  // namespace shell::script
