#include "qemu/waiting.h"

#include "qemu/boot_services.h"
#include "qemu/events.h"

namespace qemu {
namespace {

EFI_STATUS WaitForEvent(UINTN Count, const EFI_EVENT* Events, UINTN* Index) {
  if (Count == 0 || Events == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (CurrentTpl() != TPL_APPLICATION) {
    return EFI_UNSUPPORTED;
  }
  for (UINTN Next = 0;; Next = (Next + 1) % Count) {
    if (const EFI_STATUS Status = gBS->CheckEvent(Events[Next]); Status != EFI_NOT_READY) {
      if (Index != nullptr) {
        *Index = Next;
      }
      return Status;
    }
  }
}

}  // namespace

EFI_STATUS ReplaceWaitForEvent() {
  gBS->WaitForEvent = WaitForEvent;
  return ResealBootServices();
}

}  // namespace qemu
