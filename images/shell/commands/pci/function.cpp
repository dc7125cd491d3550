/*
 * Finds out which buses lie behind a PCI root bridge, and which bridge serves a given segment and
 * bus. A RootBridge is filled from its handle and then gives up its bus ranges one call at a time,
 * using up its descriptors on the way; going through them again takes a new object. The search
 * does this for each handle until a range fits.
 */
#include "shell/commands/pci/function.h"

#include "base/protocol.h"
#include "shell/commands/debug_common/root_bridge.h"

namespace shell::pci {

Result<RootBridge> RootBridge::PciRootBridgeResources(EFI_HANDLE Handle) {
  RootBridge Bridge;
  Bridge.RootBridgeIo = TRY(ProtocolOn<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>(Handle));
  const auto Descriptors = debug_common::ResourcesOf(*Bridge.RootBridgeIo);
  // Only EFI_UNSUPPORTED is accepted as "no resources"; any other error is returned.
  if (StatusOf(Descriptors) != EFI_UNSUPPORTED) {
    Bridge.mDescriptors = TRY(Descriptors);
  }
  // A null pointer, not an empty list, marks the bridge without descriptors.
  Bridge.mHasAllBuses = Bridge.mDescriptors.data() == nullptr;
  return Bridge;
}

std::optional<BusRange> RootBridge::PciNextBusRange() {
  if (std::exchange(mHasAllBuses, false)) {
    return BusRange{0, LastBus};
  }
  while (!mDescriptors.empty()) {
    const EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR& Next = mDescriptors.front();
    mDescriptors = mDescriptors.subspan(1);
    if (Next.ResType == ACPI_ADDRESS_SPACE_TYPE_BUS) {
      return BusRange{static_cast<UINT16>(Next.AddrRangeMin),
                      std::min<UINT16>(static_cast<UINT16>(Next.AddrRangeMax), LastBus)};
    }
  }
  return std::nullopt;
}

Result<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*> PciFindRootBridgeForBus(std::span<const EFI_HANDLE> Handles,
                                                                 UINT16 Segment, UINT8 Bus) {
  for (const EFI_HANDLE Handle : Handles) {
    // An error from one handle ends the whole search, even if a later bridge would fit.
    RootBridge Bridge = TRY(RootBridge::PciRootBridgeResources(Handle));
    while (const std::optional<BusRange> Range = Bridge.PciNextBusRange()) {
      if (Bridge.RootBridgeIo->SegmentNumber == Segment && Range->MinBus <= Bus && Bus <= Range->MaxBus) {
        return Bridge.RootBridgeIo;
      }
    }
  }
  return Failure(EFI_NOT_FOUND);
}

}  // namespace shell::pci
