#include "shell/framework/shortage.h"

namespace shell {
namespace {

constinit bool gNoted = false;

}  // namespace

EFI_STATUS NoteShortage(EFI_STATUS Status) {
  gNoted = gNoted || Status == EFI_OUT_OF_RESOURCES;
  return Status;
}

bool HasNotedShortage() { return gNoted; }

bool ExchangeNotedShortage(bool Noted) { return std::exchange(gNoted, Noted); }

}  // namespace shell
