#include "net/unload.h"

#include "base/protocol.h"
#include "uefi/driver_model.h"

namespace {

template <typename Protocol>
EFI_STATUS Withdraw(EFI_HANDLE FoundOn, EFI_HANDLE BindingHandle) {
  return gBS->UninstallProtocolInterface(BindingHandle, &Protocol::Guid, TRY(ProtocolOn<Protocol>(FoundOn)));
}

}  // namespace

EFI_STATUS NetDriverDefaultUnload(EFI_HANDLE ImageHandle, FunctionRef<bool()> IsStillInUse) {
  const Vector<EFI_HANDLE> Handles = TRY(EveryHandle());
  for (const EFI_HANDLE Driver : Handles) {
    const auto Binding = ProtocolOn<EFI_DRIVER_BINDING_PROTOCOL>(Driver);
    if (!Binding || (*Binding)->ImageHandle != ImageHandle) {
      continue;
    }
    const EFI_HANDLE BindingHandle = (*Binding)->DriverBindingHandle;
    for (const EFI_HANDLE Controller : Handles) {
      // Most are not this driver's, and some go away on the way.
      Ignore(gBS->DisconnectController(Controller, BindingHandle, nullptr));
    }
    if (IsStillInUse()) {
      return EFI_DEVICE_ERROR;
    }
    TRY(Withdraw<EFI_DRIVER_BINDING_PROTOCOL>(Driver, BindingHandle));
    Ignore(Withdraw<EFI_COMPONENT_NAME_PROTOCOL>(Driver, BindingHandle));
    Ignore(Withdraw<EFI_COMPONENT_NAME2_PROTOCOL>(Driver, BindingHandle));
  }
  return EFI_SUCCESS;
}
