#include "boot/connect.h"

#include "base/protocol.h"
#include "base/tpl.h"
#include "boot/consoles.h"
#include "firmware/dxe_services.h"
#include "uefi/pci.h"

namespace {

struct PciClassCode {
  UINT8 ProgrammingInterface;
  UINT8 SubClass;
  UINT8 BaseClass;
};

constexpr UINT32 PciClassCodeOffset = 9;
constexpr UINT8 PciClassSerialBus = 0x0C;
constexpr UINT8 PciSubClassUsb = 0x03;

bool IsUsbHostController(EFI_HANDLE Handle) {
  auto* Pci = OrEmpty(ProtocolOn<EFI_PCI_IO_PROTOCOL>(Handle));
  PciClassCode Class{};
  return Pci != nullptr &&
         !IsError(Pci->Pci.Read(Pci, EfiPciIoWidthUint8, PciClassCodeOffset, sizeof(Class), &Class)) &&
         Class.BaseClass == PciClassSerialBus && Class.SubClass == PciSubClassUsb;
}

}  // namespace

void EfiBootManagerConnectEverything() {
  // The consoles come first so that drivers can print, and last for those that only then appear.
  Ignore(EfiBootManagerConnectDefaultConsoles());
  BmConnectEveryController();
  Ignore(EfiBootManagerConnectDefaultConsoles());
}

void BmConnectEveryController() {
  do {
    for (const EFI_HANDLE Handle : OrEmpty(EveryHandle())) {
      Ignore(gBS->ConnectController(Handle, nullptr, nullptr, true));
    }
  } while (!IsError(gDS->Dispatch()));
}

Result<EFI_HANDLE> BmConnectDevicePath(DevicePathView Path) {
  const bool MayDispatch = QueryCurrentTpl() == TPL_APPLICATION;
  for (EFI_HANDLE Previous = nullptr;;) {
    const auto [Handle, Remainder] = TRY(LocateDevice(EFI_DEVICE_PATH_PROTOCOL::Guid, Path));
    if (std::exchange(Previous, Handle) == Handle) {
      // The last step led no deeper, so only a driver that has not started yet can help.
      TRY(MayDispatch ? gDS->Dispatch() : EFI_NOT_FOUND);
    }
    const EFI_STATUS Status = gBS->ConnectController(Handle, nullptr, Remainder.Raw(), false);
    if (Status != EFI_NOT_FOUND) {
      TRY(Status);
    }
    if (Remainder.empty()) {
      return Handle;
    }
  }
}

bool IsUsbShortFormNode(DevicePathNode Node) {
  return Node.Type() == MESSAGING_DEVICE_PATH &&
         (Node.SubType() == MSG_USB_CLASS_DP || Node.SubType() == MSG_USB_WWID_DP);
}

EFI_STATUS BmConnectUsbShortForm(DevicePathView Path) {
  if (!IsUsbShortFormNode(Path.FirstNode())) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS Status = EFI_NOT_FOUND;
  for (const EFI_HANDLE Handle : OrEmpty(HandlesWith<EFI_PCI_IO_PROTOCOL>())) {
    if (IsUsbHostController(Handle) && !IsError(gBS->ConnectController(Handle, nullptr, Path.Raw(), false))) {
      Status = EFI_SUCCESS;
    }
  }
  return Status;
}
