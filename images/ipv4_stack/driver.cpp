// The driver's entry, its unload and its binding to network controllers.

#include "base/driver_model.h"
#include "base/tpl.h"
#include "ipv4_stack/config/dhcp.h"
#include "ipv4_stack/config/protocol.h"
#include "ipv4_stack/config/variable.h"
#include "ipv4_stack/delivery.h"
#include "ipv4_stack/ipsec.h"
#include "ipv4_stack/output.h"
#include "ipv4_stack/service.h"
#include "net/device.h"
#include "net/random.h"
#include "net/unload.h"

namespace {

constexpr UINT32 DriverVersion = 0x0A;

EFI_STATUS TestOpen(EFI_HANDLE Controller, const EFI_GUID& Protocol) {
  return gBS->OpenProtocol(Controller, &Protocol, nullptr, gImageHandle, Controller,
                           EFI_OPEN_PROTOCOL_TEST_PROTOCOL);
}

EFI_STATUS InstallProtocols(IP4_SERVICE_CONTEXT& Service) {
  return gBS->InstallMultipleProtocolInterfaces(&Service.Controller, &EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID,
                                                &Service.ServiceBinding, &EFI_IP4_CONFIG2_PROTOCOL::Guid,
                                                &Service.ConfigInstance.Config2Protocol, nullptr);
}

EFI_STATUS UninstallProtocols(IP4_SERVICE_CONTEXT& Service) {
  return gBS->UninstallMultipleProtocolInterfaces(Service.Controller, &EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID,
                                                  &Service.ServiceBinding, &EFI_IP4_CONFIG2_PROTOCOL::Guid,
                                                  &Service.ConfigInstance.Config2Protocol, nullptr);
}

UINT16 FirstIdentification() {
  constexpr UINT32 Multiplier = 1103515245;
  constexpr UINT32 Increment = 12345;
  return static_cast<UINT16>((NetRandomSeed() * Multiplier + Increment) % UINT32_MAX);
}

EFI_STATUS BringUp(IP4_SERVICE_CONTEXT& Service) {
  // Seeded first, since the stored configuration may start an exchange.
  mIp4NextId = FirstIdentification();
  TRY(Ip4CfgReplay(Service.ConfigInstance));
  TRY(Service.Link.Ip4StartLinkReceive());
  return Ip4StartServiceTimer(Service);
}

EFI_STATUS Ipv4StackBindingSupported(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE Controller,
                                     const EFI_DEVICE_PATH_PROTOCOL*) {
  TRY(TestOpen(Controller, EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL::Guid));
  return TestOpen(Controller, EFI_ARP_SERVICE_BINDING_PROTOCOL::Guid);
}

EFI_STATUS Ipv4StackBindingStart(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE Controller,
                                 const EFI_DEVICE_PATH_PROTOCOL*) {
  if (!IsError(TestOpen(Controller, EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID))) {
    return EFI_ALREADY_STARTED;
  }
  const RaisedTpl Raised(TPL_CALLBACK);
  const Ref<IP4_SERVICE_CONTEXT> Service = TRY(Ip4BuildService(Controller));
  EFI_STATUS Status = InstallProtocols(*Service);
  if (!IsError(Status)) {
    Status = BringUp(*Service);
    if (!IsError(Status) || IsError(UninstallProtocols(*Service))) {
      return Status;
    }
  }
  Ip4TearDownService(*Service);
  return Status;
}

EFI_STATUS DestroyListedChildren(IP4_SERVICE_CONTEXT& Service, std::span<const EFI_HANDLE> Listed) {
  for (const EFI_HANDLE Handle : Listed) {
    // Destroying one may have taken others with it.
    if (FindIf(Service.Children,
               [Handle](const IP4_CHILD_INSTANCE& Child) { return Child.Handle == Handle; })) {
      TRY(Service.ServiceBinding.DestroyChild(&Service.ServiceBinding, Handle));
    }
  }
  return EFI_SUCCESS;
}

// Taken is the service's child of the managed network, or one of its ARP children.
EFI_STATUS StopWithoutChildren(IP4_SERVICE_CONTEXT& Service, EFI_HANDLE Taken) {
  const RaisedTpl Raised(TPL_CALLBACK);
  const Ref Hold(Service);
  if (Taken == Service.DefaultInterface->ArpChild.Handle()) {
    Ip4ReplaceDefaults(Service, TRY(Ip4NewDefaults(Service)));
  } else if (Service.Children.empty()) {
    TRY(UninstallProtocols(Service));
    Ip4TearDownService(Service);
  }
  return EFI_SUCCESS;
}

// The driver opens nothing on the network controller itself, so Controller is one of the children that a
// service has of the layers around it.
EFI_STATUS Ipv4StackBindingStop(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE Controller, UINTN NumberOfChildren,
                                const EFI_HANDLE* ChildHandleBuffer) {
  EFI_HANDLE Nic = NetLibFindNicHandle(Controller, EFI_MANAGED_NETWORK_PROTOCOL::Guid);
  if (Nic == nullptr) {
    Nic = NetLibFindNicHandle(Controller, EFI_ARP_PROTOCOL::Guid);
  }
  const bool IsDhcpChild = Nic == nullptr;
  if (IsDhcpChild) {
    Nic = NetLibFindNicHandle(Controller, EFI_DHCP4_PROTOCOL::Guid);
  }
  if (Nic == nullptr) {
    return EFI_SUCCESS;
  }
  const Result<void*> Binding = ProtocolOn(Nic, EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID);
  if (!Binding) {
    return EFI_DEVICE_ERROR;
  }
  IP4_SERVICE_CONTEXT& Service = ContainingRecord<&IP4_SERVICE_CONTEXT::ServiceBinding>(
      static_cast<EFI_SERVICE_BINDING_PROTOCOL*>(*Binding));
  if (IsDhcpChild) {
    const RaisedTpl Raised(TPL_CALLBACK);
    return Ip4CfgDestroyDhcp4(Service.ConfigInstance);
  }
  if (NumberOfChildren != 0) {
    return DestroyListedChildren(Service,
                                 {ChildHandleBuffer, ChildHandleBuffer != nullptr ? NumberOfChildren : 0});
  }
  return StopWithoutChildren(Service, Controller);
}

constinit EFI_DRIVER_BINDING_PROTOCOL gDriverBinding{Ipv4StackBindingSupported, Ipv4StackBindingStart,
                                                     Ipv4StackBindingStop, DriverVersion};

}  // namespace

EFI_STATUS Ipv4StackEntryPoint(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  TRY(Ip4WatchForIpSec());
  const EFI_STATUS Status = InstallDriverBindingProtocols(ImageHandle, gDriverBinding, ImageHandle);
  if (IsError(Status)) {
    Ip4ForgetIpSec();
  }
  return Status;
}

EFI_STATUS Ipv4StackUnload(EFI_HANDLE ImageHandle) {
  TRY(NetDriverDefaultUnload(ImageHandle, Ip4AnyServiceLeft));

  // Nothing may be left that would call into the image.
  Completion::DispatchAll();
  Ip4ForgetIpSec();
  Ip4FreeDelivered();
  Ip4FreeSpareFrames();
  gPacketRecords.Clear();
  return EFI_SUCCESS;
}
