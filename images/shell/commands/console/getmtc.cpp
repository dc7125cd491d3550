// getmtc: shows the firmware's monotonic counter, which thereby advances.
#include "base/services.h"
#include "shell/commands/console/commands.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "getmtc.man"
};

SHELL_STATUS GetMtcCommandHandler(Invocation& Call) {
  UINT64 Count = 0;
  if (const EFI_STATUS Status = gBS->GetNextMonotonicCount(&Count); IsError(Status)) {
    return Status == EFI_SECURITY_VIOLATION ? SHELL_SECURITY_VIOLATION : SHELL_DEVICE_ERROR;
  }
  Call.Print(Msg::MonotonicCount, Count);
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription GetMtcCommand{
    .Name = u"getmtc",
    .Handler = GetMtcCommandHandler,
    .Help = {Msg::GetMtcPage, Page},
    .Arguments = Exactly(0),
};

}  // namespace shell::console
