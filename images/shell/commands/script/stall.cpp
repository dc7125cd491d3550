// stall: waits for a number of microseconds.
#include "base/services.h"
#include "shell/commands/script/commands.h"

namespace shell::script {
namespace {

constexpr CHAR8 Page[] = {
#embed "stall.man"
};

SHELL_STATUS StallCommandHandler(Invocation& Call) {
  const UINT64 Microseconds = TRY(Call.Number(Call.Arguments()[0]));
  return IsError(gBS->Stall(Microseconds)) ? Call.Fail(SHELL_DEVICE_ERROR, Msg::StallFailed) : SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription StallCommand{
    .Name = u"stall",
    .Handler = StallCommandHandler,
    .Help = {Msg::StallPage, Page},
    .Arguments = Exactly(1),
    .AffectsLastError = false,
};

}  // namespace shell::script
