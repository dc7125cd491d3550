#include "shell/core/nesting.h"

#include "base/protocol.h"
#include "uefi/shell.h"

namespace shell {
namespace {

constexpr UINTN RootShellLevels = 48;
constexpr UINTN FewestLevels = 2;  // a script, and an image that it starts
constexpr UINTN MostPrograms = 12;

constinit UINTN gLimit = RootShellLevels;
constinit UINTN gDepth = 0;

}  // namespace

// A nested shell cannot tell how deep its parents are. Halving the share for each running program bounds the
// sum: at about 600 bytes for a level and 3 KiB for a shell, it stays below 100 KiB.
void SetNestingLimit() {
  const UINTN Programs = std::max<UINTN>(OrEmpty(HandlesWith<EFI_SHELL_PARAMETERS_PROTOCOL>()).size(), 1);
  gLimit = Programs < MostPrograms ? std::max(RootShellLevels >> (Programs - 1), FewestLevels) : 0;
}

NestingLevel::NestingLevel() { ++gDepth; }

NestingLevel::~NestingLevel() { --gDepth; }

EFI_STATUS NestingLevel::Status() const { return gDepth > gLimit ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS; }

}  // namespace shell
