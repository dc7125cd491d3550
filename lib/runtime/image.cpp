#include "runtime/image.h"

#include "uefi/loaded_image.h"

namespace {

void RunDestructors() {
  for (UINTN Index = gImage.Libraries.size(); Index-- > 0;) {
    if (DestructorRoutine* Destructor = gImage.Libraries[Index].Destructor) {
      Destructor();
    }
  }
}

EFI_STATUS UnloadImage(EFI_HANDLE ImageHandle) {
  const EFI_STATUS Status = gImage.Unload(ImageHandle);
  if (!IsError(Status)) {
    RunDestructors();
  }
  return Status;
}

void InstallUnloadHandler(EFI_HANDLE ImageHandle, EFI_BOOT_SERVICES& BootServices) {
  void* Interface = nullptr;
  const EFI_STATUS Status =
      BootServices.HandleProtocol(ImageHandle, &EFI_LOADED_IMAGE_PROTOCOL::Guid, &Interface);
  gImage.AssertStatus(Status, __FILE__, __LINE__);
  if (!IsError(Status)) {
    static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface)->Unload = UnloadImage;
  }
}

}  // namespace

EFI_STATUS ImageEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  for (const ImageLibrary& Library : gImage.Libraries) {
    gImage.AssertStatus(Library.Constructor(ImageHandle, SystemTable), __FILE__, __LINE__);
  }
  if (gImage.Unload != nullptr) {
    InstallUnloadHandler(ImageHandle, *SystemTable->BootServices);
  }
  const EFI_STATUS Status = gImage.Entry(ImageHandle, SystemTable);
  if (gImage.Kind == ImageKind::Application || IsError(Status)) {
    RunDestructors();
  }
  return Status;
}
