#include "services/network/network.h"

#include "services/network/children.h"
#include "services/network/received_frame.h"

namespace services {
namespace {

using OpenedDevice = OpenedProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>;

constexpr UINT32 DriverVersion = 0x10;

struct Interface {
  Interface(EFI_HANDLE Controller, OpenedDevice Device) : Wire(Controller, std::move(Device)) {}

  LIST_LINK Node{};
  Link Wire;
  // The managed network is first: its users, when stopped, destroy their other children themselves.
  std::array<ServiceBinding, 4> Services{
      {{Wire, ManagedNetworkChildren}, {Wire, ArpChildren}, {Wire, Dhcp4Children}, {Wire, Mtftp4Children}}};
};

constinit List<&Interface::Node> gInterfaces;  // owns them

Result<OpenedDevice> OpenEthernet(const EFI_DRIVER_BINDING_PROTOCOL& Driver, EFI_HANDLE Controller) {
  OpenedDevice Device = TRY(
      OpenedDevice::Open(Controller, Driver.DriverBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER));
  if (Device->Mode->IfType != EthernetIfType || Device->Mode->HwAddressSize != sizeof(EthernetAddress)) {
    return Failure(EFI_UNSUPPORTED);
  }
  return Device;
}

EFI_STATUS Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller,
                     const EFI_DEVICE_PATH_PROTOCOL*) {
  return StatusOf(OpenEthernet(*This, Controller));
}

EFI_STATUS Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, const EFI_DEVICE_PATH_PROTOCOL*) {
  Owned<Interface> Started = TRY(New<Interface>(Controller, TRY(OpenEthernet(*This, Controller))));
  // Nobody hears of one service, and makes a child of it, before all are there.
  const RaisedTpl Raised(TPL_CALLBACK);
  for (ServiceBinding& Service : Started->Services) {
    if (const EFI_STATUS Status = Service.Install(); IsError(Status)) {
      Started.reset();
      return Status;
    }
  }
  gInterfaces.Append(*Started.release());
  return EFI_SUCCESS;
}

EFI_STATUS Stop(EFI_DRIVER_BINDING_PROTOCOL*, EFI_HANDLE Controller, UINTN, const EFI_HANDLE*) {
  Interface* Stopped = FindIf(
      gInterfaces, [Controller](const Interface& Next) { return Next.Wire.Controller() == Controller; });
  if (Stopped == nullptr) {
    return EFI_DEVICE_ERROR;
  }
  for (ServiceBinding& Service : Stopped->Services) {
    TRY(Service.DestroyChildren());
  }
  for (ServiceBinding& Service : Stopped->Services) {
    TRY(Service.Uninstall());
  }
  gInterfaces.Remove(*Stopped);
  Owned<Interface>(Stopped).reset();
  const RaisedTpl Raised(TPL_CALLBACK);
  ReceivedFrame::FreeSpares();
  return EFI_SUCCESS;
}

constinit EFI_DRIVER_BINDING_PROTOCOL gDriver{Supported, Start, Stop, DriverVersion};
constinit InstalledProtocol gInstalled;

}  // namespace

EFI_STATUS InstallNetwork() {
  // On a handle of its own, since the image's may carry another driver.
  gInstalled = TRY(InstalledProtocol::Install(nullptr, gDriver));
  gDriver.ImageHandle = gImageHandle;
  gDriver.DriverBindingHandle = gInstalled.Handle();
  return EFI_SUCCESS;
}

void RemoveNetwork() {
  for (const Interface& Next : gInterfaces) {
    Ignore(Stop(&gDriver, Next.Wire.Controller(), 0, nullptr));
  }
  gInstalled = {};
}

}  // namespace services
