#include "shell/framework/shortage.h"

namespace shell {
namespace {

constinit bool gNoted = false;
constinit UINTN gLostPrintCount = 0;

}  // namespace

EFI_STATUS NoteShortage(EFI_STATUS Status) {
  gNoted = gNoted || Status == EFI_OUT_OF_RESOURCES;
  return Status;
}

bool HasNotedShortage() { return gNoted; }

bool ExchangeNotedShortage(bool Noted) { return std::exchange(gNoted, Noted); }

void NoteLostPrint() { ++gLostPrintCount; }

UINTN LostPrintCount() { return gLostPrintCount; }

}  // namespace shell
