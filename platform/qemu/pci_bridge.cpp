#include "qemu/pci_bridge.h"

#include "base/protocol.h"
#include "pci/root_bridge.h"

namespace qemu {
namespace {

constinit EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL gBridge{};

}  // namespace

EFI_STATUS InstallPciRootBridge() {
  gBridge = pci::RootBridgeProtocol();
  const EFI_HANDLE Handle = TRY(InstalledProtocol::Install(nullptr, pci::RootBridgePath())).Release();
  TRY(InstalledProtocol::Install(Handle, gBridge)).Release();
  return EFI_SUCCESS;
}

}  // namespace qemu
