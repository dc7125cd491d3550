#include "setup_app/device_manager/mac_addresses.h"

#include "base/protocol.h"
#include "base/text_builder.h"
#include "setup_app/common/form_set_links.h"
#include "uefi/device_path_nodes.h"
#include "uefi/pci.h"
#include "uefi/simple_network.h"

namespace setup {
namespace {

// Rest is what follows the node.
Result<String> DmMacAddressText(const MAC_ADDR_DEVICE_PATH& Node, DevicePathView Rest) {
  const EFI_MAC_ADDRESS Address = Node.MacAddress;
  const UINTN Size = Node.IfType <= EthernetIfType ? EthernetAddressSize : sizeof(Address);
  TextBuilder Text;
  Text.Append(u"MAC");
  for (const UINT8 Byte : BytesAt(&Address, Size)) {
    Text.Format(u":%02X", Byte);
  }
  const UINTN AddressEnd = Text.size();
  for (const DevicePathNode Later : Rest) {
    if (const auto Vlan = Later.As<VLAN_DEVICE_PATH>()) {
      Text.Truncate(AddressEnd);
      Text.Format(u"\\%04X", UINT16{Vlan->VlanId});
    }
  }
  return Text.Finish();
}

// Adds the first address in the path, if it has one.
EFI_STATUS DmScanMacPath(DevicePathView Path, Vector<String>& Addresses) {
  for (const DevicePathNode Node : Path) {
    if (const auto Mac = Node.As<MAC_ADDR_DEVICE_PATH>()) {
      return Addresses.Append(TRY(DmMacAddressText(*Mac, Path.After(Node))));
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS ScanPorts(DevicePathView ControllerPath, Vector<String>& Addresses) {
  const Result<LocatedDevice> Controller = LocateDevice(EFI_DEVICE_PATH_PROTOCOL::Guid, ControllerPath);
  if (!Controller || !Controller->Remainder.empty()) {
    return EFI_SUCCESS;
  }
  for (const auto& Record : OrEmpty(OpenRecordsOf(Controller->Handle, EFI_PCI_IO_PROTOCOL::Guid))) {
    if ((Record.Attributes & EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER) != 0) {
      TRY(DmScanMacPath(OrEmpty(DevicePathOfHandle(Record.ControllerHandle)), Addresses));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

Result<Vector<String>> DmMacAddressesOf(EFI_HII_HANDLE PackageList) {
  Vector<String> Addresses;
  if (const Result<DevicePathView> Path = PublisherPathOf(PackageList)) {
    TRY(DmScanMacPath(*Path, Addresses));
    if (Addresses.empty()) {
      TRY(ScanPorts(*Path, Addresses));
    }
  }
  return Addresses;
}

}  // namespace setup
