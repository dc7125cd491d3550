#include "base/driver_model.h"

#include "base/protocol.h"

EFI_STATUS InstallDriverBindingProtocols(EFI_HANDLE ImageHandle, EFI_DRIVER_BINDING_PROTOCOL& Binding,
                                         EFI_HANDLE BindingHandle,
                                         const EFI_COMPONENT_NAME_PROTOCOL* ComponentName,
                                         const EFI_COMPONENT_NAME2_PROTOCOL* ComponentName2) {
  // Pairs of GUID and interface; the first null GUID ends the firmware's walk.
  std::array<const void*, 4> Names{};
  UINTN Used = 0;
  if (ComponentNameEnabled && ComponentName != nullptr) {
    Names[Used++] = &EFI_COMPONENT_NAME_PROTOCOL::Guid;
    Names[Used++] = ComponentName;
  }
  if (ComponentName2Enabled && ComponentName2 != nullptr) {
    Names[Used++] = &EFI_COMPONENT_NAME2_PROTOCOL::Guid;
    Names[Used++] = ComponentName2;
  }

  Binding.ImageHandle = ImageHandle;
  Binding.DriverBindingHandle = BindingHandle;
  return gBS->InstallMultipleProtocolInterfaces(&Binding.DriverBindingHandle,
                                                &EFI_DRIVER_BINDING_PROTOCOL::Guid, &Binding, Names[0],
                                                Names[1], Names[2], Names[3], nullptr);
}

EFI_STATUS TestChildHandle(EFI_HANDLE Controller, EFI_HANDLE Child, const EFI_GUID& Protocol) {
  for (const auto& Open : OrEmpty(OpenRecordsOf(Controller, Protocol))) {
    if (Open.ControllerHandle == Child && (Open.Attributes & EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER) != 0) {
      return EFI_SUCCESS;
    }
  }
  return EFI_UNSUPPORTED;
}
