#include "shell/core/nesting.h"

#include "base/protocol.h"
#include "uefi/shell.h"

namespace shell {
namespace {

constexpr UINTN RootShellLevels = 48;

constinit UINTN gLimit = RootShellLevels;
constinit UINTN gDepth = 0;

}  // namespace

// A nested shell cannot tell how deep its parents are. Halving the share for each running program keeps the
// sum below twice that of the root shell, and ends a chain of shells that start one another.
void SetNestingLimit() {
  const UINTN Programs = OrEmpty(HandlesWith<EFI_SHELL_PARAMETERS_PROTOCOL>()).size();
  gLimit = RootShellLevels;
  for (UINTN Count = 1; Count < Programs; ++Count) {
    gLimit /= 2;
  }
}

NestingLevel::NestingLevel() { ++gDepth; }

NestingLevel::~NestingLevel() { --gDepth; }

EFI_STATUS NestingLevel::Status() const { return gDepth > gLimit ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS; }

}  // namespace shell
