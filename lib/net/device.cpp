#include "net/device.h"

#include "base/protocol.h"
#include "base/text_builder.h"
#include "device_path/view.h"
#include "net/service_child.h"
#include "uefi/device_path_nodes.h"
#include "uefi/managed_network.h"

namespace {

Result<SimpleNetworkDevice> DeviceOn(EFI_HANDLE Handle) {
  return SimpleNetworkDevice{Handle, TRY(ProtocolOn<EFI_SIMPLE_NETWORK_PROTOCOL>(Handle))};
}

Result<SimpleNetworkDevice> FindDevice(EFI_HANDLE ServiceHandle) {
  if (const Result<SimpleNetworkDevice> Own = DeviceOn(ServiceHandle)) {
    return Own;
  }
  const DevicePathView Path = TRY(DevicePathOfHandle(ServiceHandle));
  return DeviceOn(TRY(LocateDevice(EFI_SIMPLE_NETWORK_PROTOCOL::Guid, Path)).Handle);
}

HardwareAddress CurrentAddressIn(const EFI_SIMPLE_NETWORK_MODE& Mode) {
  HardwareAddress Current{.Size = std::min<UINT32>(Mode.HwAddressSize, sizeof(EFI_MAC_ADDRESS))};
  CopyMem(&Current.Address, &Mode.CurrentAddress, Current.Size);
  return Current;
}

}  // namespace

std::optional<SimpleNetworkDevice> NetFindSnpHandle(EFI_HANDLE ServiceHandle) {
  const Result<SimpleNetworkDevice> Device = FindDevice(ServiceHandle);
  return Device ? std::optional(*Device) : std::nullopt;
}

UINT16 NetLibGetVlanId(EFI_HANDLE ServiceHandle) {
  const auto Vlan = OrEmpty(DevicePathOfHandle(ServiceHandle)).Find<VLAN_DEVICE_PATH>();
  return Vlan ? Vlan->VlanId : 0;
}

Result<HardwareAddress> NetLibReadMacAddress(EFI_HANDLE ServiceHandle) {
  if (const auto Device = NetFindSnpHandle(ServiceHandle)) {
    return CurrentAddressIn(*Device->Snp->Mode);
  }
  const ServiceChild Child =
      TRY(ServiceChild::Create(ServiceHandle, EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL::Guid));
  EFI_MANAGED_NETWORK_PROTOCOL* Mnp = TRY(ProtocolOn<EFI_MANAGED_NETWORK_PROTOCOL>(Child.Handle()));
  EFI_SIMPLE_NETWORK_MODE Mode{};
  const EFI_STATUS Status = Mnp->GetModeData(Mnp, nullptr, &Mode);
  TRY(Status == EFI_NOT_STARTED ? EFI_SUCCESS : Status);
  return CurrentAddressIn(Mode);
}

Result<String> NetLibGetMacString(EFI_HANDLE ServiceHandle) {
  const HardwareAddress Mac = TRY(NetLibReadMacAddress(ServiceHandle));
  TextBuilder Text;
  for (const UINT8 Byte : Mac.Bytes()) {
    Text.Format(u"%02X", Byte);
  }
  if (const UINT16 VlanId = NetLibGetVlanId(ServiceHandle); VlanId != 0) {
    Text.Format(u"\\%04X", VlanId);
  }
  return Text.Finish();
}

EFI_HANDLE NetLibFindNicHandle(EFI_HANDLE Child, const EFI_GUID& Protocol) {
  for (const auto& Open : OrEmpty(OpenRecordsOf(Child, Protocol))) {
    if ((Open.Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER) != 0) {
      return Open.ControllerHandle;
    }
  }
  return nullptr;
}
