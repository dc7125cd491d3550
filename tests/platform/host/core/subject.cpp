// An image that does to the firmware whatever its load options name.
#include "base/debug.h"
#include "base/protocol.h"
#include "base/services.h"
#include "uefi/device_path.h"
#include "uefi/loaded_image.h"

namespace {

// One global with an initial value and one that starts as zero, since a loader sets up the two
// kinds differently.
constinit UINTN gInitialised = 5;
constinit UINTN gZeroed = 0;
// Keeps a block reachable for as long as the image is loaded.
constinit void* gKept = nullptr;

EFI_STATUS StartSecondCopy(const EFI_LOADED_IMAGE_PROTOCOL& Self) {
  const auto* Path = TRY(ProtocolOn<EFI_DEVICE_PATH_PROTOCOL>(Self.DeviceHandle));
  EFI_HANDLE Copy = nullptr;
  TRY(gBS->LoadImage(false, gImageHandle, Path, nullptr, 0, &Copy));
  TRY(gBS->StartImage(Copy, nullptr, nullptr));
  // The copy counted in its own globals; had it shared these, the value would be 2 or the copy
  // would have refused to start.
  return gZeroed == 1 ? EFI_SUCCESS : EFI_COMPROMISED_DATA;
}

EFI_STATUS Leak() {
  void* Lost = nullptr;
  EFI_EVENT Timer = nullptr;
  // Just a local variable knows this block, so it is lost on return, as is the event. The 22 bytes
  // stay reachable through gKept.
  TRY(gBS->AllocatePool(EfiLoaderData, 11, &Lost));
  TRY(gBS->AllocatePool(EfiLoaderData, 22, &gKept));
  return gBS->CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &Timer);
}

EFI_STATUS ExitWithData() {
  TRY(gBS->AllocatePool(EfiLoaderData, 6, &gKept));
  // Does not return on success. The starter of the image receives the block and has to free it.
  return gBS->Exit(gImageHandle, EFI_ABORTED, 6, static_cast<CHAR16*>(gKept));
}

}  // namespace

EFI_STATUS SubjectEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* /*SystemTable*/) {
  // The increments mark these globals as used, so a start on stale ones sees 6 or 1 and fails.
  if (gInitialised++ != 5 || gZeroed++ != 0) {
    return EFI_ALREADY_STARTED;
  }
  const auto* Self = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle));
  const ZStringView Order(static_cast<const CHAR16*>(Self->LoadOptions));
  ASSERT(Order != u"assert");
  if (Order == u"reset") {
    gRT->ResetSystem(EfiResetWarm, EFI_TIMEOUT, 3, "why");
  } else if (Order == u"overrun") {
    TRY(gBS->AllocatePool(EfiLoaderData, 4, &gKept));
    // One byte past the four allocated; volatile keeps the compiler from dropping the write.
    static_cast<volatile UINT8*>(gKept)[4] = 0;
  }
  return Order == u"nest"   ? StartSecondCopy(*Self)
         : Order == u"leak" ? Leak()
         : Order == u"exit" ? ExitWithData()
                            : EFI_SUCCESS;
}

EFI_STATUS SubjectUnload(EFI_HANDLE /*ImageHandle*/) { return EFI_SUCCESS; }
