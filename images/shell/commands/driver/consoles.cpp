#include "shell/commands/driver/consoles.h"

#include "base/protocol.h"
#include "boot/connect.h"
#include "boot/instances.h"
#include "uefi/pci.h"

namespace shell::driver {
namespace {

constexpr const CHAR16* ConsoleVariables[] = {u"ConInDev", u"ConOutDev", u"ErrOutDev",
                                              u"ErrOut",   u"ConIn",     u"ConOut"};

EFI_STATUS ConnectDevicePath(DevicePathView Path) {
  for (EFI_HANDLE Previous = nullptr;;) {
    const auto [Handle, Remainder] = TRY(LocateDevice(EFI_DEVICE_PATH_PROTOCOL::Guid, Path));
    if (std::exchange(Previous, Handle) == Handle) {
      return EFI_NOT_FOUND;
    }
    TRY(gBS->ConnectController(Handle, nullptr, Remainder.Raw(), false));
    if (Remainder.empty()) {
      return EFI_SUCCESS;
    }
  }
}

EFI_STATUS ConnectPciRootBridges() {
  for (const EFI_HANDLE Bridge : TRY(HandlesWith<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>())) {
    Ignore(gBS->ConnectController(Bridge, nullptr, nullptr, false));
  }
  return EFI_SUCCESS;
}

EFI_STATUS ConnectConsoleVariable(ZStringView Key) {
  bool Found = false;
  for (const DevicePathView Instance : TRY(ReadInstanceVariable(Key, EFI_GLOBAL_VARIABLE))) {
    if (IsUsbShortFormNode(Instance.FirstNode())) {
      TRY(ConnectPciRootBridges());
      Found |= !IsError(BmConnectUsbShortForm(Instance));
    } else {
      Found |= !IsError(ConnectDevicePath(Instance));
    }
  }
  return Found ? EFI_SUCCESS : EFI_NOT_FOUND;
}

}  // namespace

EFI_STATUS ReconnectConsoles() {
  EFI_STATUS FirstFailure = EFI_SUCCESS;
  for (const CHAR16* Key : ConsoleVariables) {
    const EFI_STATUS Status = ConnectConsoleVariable(Key);
    FirstFailure = IsError(FirstFailure) ? FirstFailure : Status;
  }
  return FirstFailure;
}

}  // namespace shell::driver
