// goto: goes on with the script at a label.
#include "shell/commands/script/flow.h"

namespace shell::script {
namespace {

constexpr CHAR8 Page[] = {
#embed "goto.man"
};

SHELL_STATUS GotoCommandHandler(Invocation& Call) {
  const ScriptFlow Flow = TRY(ScriptFlow::Of(Call, u"Goto"));
  TRY(Call.Parse());
  const ZStringView Name = Call.Arguments()[0];
  const std::optional<UINTN> Label = Flow.FindLabel(Name);
  if (!Label) {
    const String Wanted = TRY(String::Join({u":", Name}));
    return Flow.Missing(Wanted.c_str(), u"Goto", SHELL_NOT_FOUND);
  }
  Flow.JumpTo(*Label);
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription GotoCommand{
    .Name = u"goto",
    .Handler = GotoCommandHandler,
    .Help = {Msg::GotoPage, Page},
    .Arguments = Exactly(1),
    .ParseFirst = false,
    .AffectsLastError = false,
};

}  // namespace shell::script
