#include "shell/framework/handle_index.h"

#include "base/protocol.h"

namespace shell {
namespace {

// Number N is at position N - 1. A handle that was found gone leaves a null behind.
constinit Vector<EFI_HANDLE> HandleIndexList;
constinit bool gIndexListBuilt = false;

void HandleParsingBuildIndexList() {
  if (!std::exchange(gIndexListBuilt, true)) {
    HandleIndexList = OrEmpty(EveryHandle());
  }
}

// Firmware that has no memory for its answer has at least found the handle.
bool Exists(EFI_HANDLE Handle) {
  const EFI_STATUS Status = StatusOf(ProtocolsOn(Handle));
  return !IsError(Status) || Status == EFI_OUT_OF_RESOURCES;
}

}  // namespace

UINTN HandleParsingHandleToIndex(EFI_HANDLE Handle) {
  if (Handle == nullptr) {
    return 0;
  }
  HandleParsingBuildIndexList();
  if (const auto Listed = std::ranges::find(HandleIndexList, Handle); Listed != HandleIndexList.end()) {
    const UINTN Index = Listed - HandleIndexList.begin() + 1;
    return HandleParsingIndexToHandle(Index) != nullptr ? Index : 0;
  }
  return Exists(Handle) && !IsError(HandleIndexList.Append(Handle)) ? HandleIndexList.size() : 0;
}

EFI_HANDLE HandleParsingIndexToHandle(UINTN Index) {
  HandleParsingBuildIndexList();
  if (Index == 0 || Index > HandleIndexList.size()) {
    return nullptr;
  }
  EFI_HANDLE& Handle = HandleIndexList[Index - 1];
  if (Handle != nullptr && !Exists(Handle)) {
    Handle = nullptr;
  }
  return Handle;
}

void RetireNumbersOfGoneHandles() {
  for (UINTN Index = 1; Index <= HandleIndexList.size(); ++Index) {
    HandleParsingIndexToHandle(Index);
  }
}

void ForgetHandleNumbers() {
  HandleIndexList = {};
  gIndexListBuilt = false;
}

}  // namespace shell
