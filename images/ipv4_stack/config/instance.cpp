#include "ipv4_stack/config/instance.h"

#include "base/format.h"
#include "ipv4_stack/config/dhcp.h"
#include "ipv4_stack/config/form.h"
#include "ipv4_stack/config/protocol.h"
#include "ipv4_stack/config/variable.h"
#include "ipv4_stack/service.h"

namespace {

constinit List<&IP4_CFG_INSTANCE::Link> mConfig2InstanceList;  // by rising number

void TakeLowestFreeIndex(IP4_CFG_INSTANCE& Instance) {
  for (IP4_CFG_INSTANCE& Other : mConfig2InstanceList) {
    if (Other.IfIndex > Instance.IfIndex) {
      mConfig2InstanceList.InsertBefore(Other, Instance);
      return;
    }
    ++Instance.IfIndex;
  }
  mConfig2InstanceList.Append(Instance);
}

void Ip4CfgInitIfInfo(IP4_CFG_INSTANCE& Instance) {
  const EFI_SIMPLE_NETWORK_MODE& Mode = Instance.Service.Link.SnpMode();
  EFI_IP4_CONFIG2_INTERFACE_INFO& Info = Instance.InterfaceInfo;
  StrFormat(Info.Name, u"eth%d", Instance.IfIndex);
  Info.IfType = Mode.IfType;
  Info.HwAddressSize = std::min<UINT32>(Mode.HwAddressSize, sizeof(Info.HwAddress));
  CopyMem(&Info.HwAddress, &Mode.CurrentAddress, Info.HwAddressSize);
}

}  // namespace

EFI_STATUS Ip4CfgInitInstance(IP4_CFG_INSTANCE& Instance) {
  TakeLowestFreeIndex(Instance);
  Instance.Initialized = true;
  Ip4CfgInitIfInfo(Instance);
  Instance.DataItem[Ip4Config2DataTypeInterfaceInfo] = {.Status = EFI_SUCCESS, .IsVolatile = true};
  Instance.DataItem[Ip4Config2DataTypePolicy].Status = EFI_SUCCESS;
  Instance.Config2Protocol = gIp4Config2Template;

  const EFI_STATUS Status = Ip4CfgReadConfigData(Instance.Service.MacString, Instance);
  TRY(Status == EFI_NOT_FOUND ? Ip4CfgWriteConfigData(Instance.Service.MacString, Instance) : Status);
  return Ip4CfgFormInit(Instance);
}

void Ip4CfgCleanInstance(IP4_CFG_INSTANCE& Instance) {
  if (std::exchange(Instance.Initialized, false)) {
    Instance.DhcpArrivalEvent = {};
    Ignore(Ip4CfgDestroyDhcp4(Instance));
    Ip4CfgFormUnload(Instance);
    mConfig2InstanceList.Remove(Instance);
  }
}

ByteSpan Ip4CfgItemBytes(const IP4_CFG_INSTANCE& Instance, EFI_IP4_CONFIG2_DATA_TYPE Type) {
  return Type == Ip4Config2DataTypePolicy ? BytesOf(Instance.Policy) : ByteSpan(Instance.DataItem[Type].Data);
}

void Ip4CfgSignalEvents(const IP4_CFG_DATA_ITEM& Item) {
  for (const EFI_EVENT Registered : Item.EventMap) {
    Ignore(gBS->SignalEvent(Registered));
  }
}

void Ip4CfgClearItem(IP4_CFG_DATA_ITEM& Item) {
  Item.Data = {};
  Item.Status = EFI_NOT_FOUND;
}
