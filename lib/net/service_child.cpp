#include "net/service_child.h"

#include "uefi/driver_model.h"

namespace {

Result<EFI_SERVICE_BINDING_PROTOCOL*> OpenBinding(EFI_HANDLE Controller, EFI_HANDLE Image,
                                                  const EFI_GUID& ServiceBindingGuid) {
  void* Binding = nullptr;
  TRY(gBS->OpenProtocol(Controller, &ServiceBindingGuid, &Binding, Image, Controller,
                        EFI_OPEN_PROTOCOL_GET_PROTOCOL));
  return static_cast<EFI_SERVICE_BINDING_PROTOCOL*>(Binding);
}

}  // namespace

Result<EFI_HANDLE> NetCreateServiceChild(EFI_HANDLE Controller, EFI_HANDLE Image,
                                         const EFI_GUID& ServiceBindingGuid) {
  EFI_SERVICE_BINDING_PROTOCOL* Binding = TRY(OpenBinding(Controller, Image, ServiceBindingGuid));
  EFI_HANDLE Child = nullptr;
  TRY(Binding->CreateChild(Binding, &Child));
  return Child;
}

EFI_STATUS NetDestroyServiceChild(EFI_HANDLE Controller, EFI_HANDLE Image, const EFI_GUID& ServiceBindingGuid,
                                  EFI_HANDLE Child) {
  EFI_SERVICE_BINDING_PROTOCOL* Binding = TRY(OpenBinding(Controller, Image, ServiceBindingGuid));
  return Binding->DestroyChild(Binding, Child);
}

Result<ServiceChild> ServiceChild::Create(EFI_HANDLE Controller, const EFI_GUID& ServiceBindingGuid) {
  ServiceChild Made;
  Made.mChild = {TRY(NetCreateServiceChild(Controller, gImageHandle, ServiceBindingGuid)), Controller,
                 ServiceBindingGuid};
  return Made;
}

EFI_STATUS ServiceChild::Destroy() {
  const Record Child = std::exchange(mChild, {});
  if (Child.Handle == nullptr) {
    return EFI_SUCCESS;
  }
  return NetDestroyServiceChild(Child.Controller, gImageHandle, Child.ServiceBindingGuid, Child.Handle);
}
