#include "ipv4_stack/config/protocol.h"

#include "base/tpl.h"
#include "ipv4_stack/config/items.h"
#include "ipv4_stack/config/variable.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

using DataType = EFI_IP4_CONFIG2_DATA_TYPE;
using SetHandler = EFI_STATUS (*)(IP4_CFG_INSTANCE& Instance, ByteSpan Data);

constexpr std::array<SetHandler, Ip4Config2DataTypeMaximum> SetHandlers{
    nullptr, Ip4CfgSetPolicy, Ip4CfgSetManualAddress, Ip4CfgSetGateway, Ip4CfgSetDnsServer};

IP4_CFG_INSTANCE& InstanceOf(EFI_IP4_CONFIG2_PROTOCOL* This) {
  return ContainingRecord<&IP4_CFG_INSTANCE::Config2Protocol>(This);
}

// Tells the item's listeners of a set that was accepted, and stores what has changed.
EFI_STATUS FinishSet(IP4_CFG_INSTANCE& Instance, DataType Type, EFI_STATUS Outcome) {
  if (IsError(Outcome) && Outcome != EFI_ABORTED) {
    return Outcome;
  }
  Ip4CfgSignalEvents(Instance.DataItem[Type]);
  return Outcome == EFI_ABORTED ? EFI_SUCCESS : Ip4CfgWriteConfigData(Instance.Service.MacString, Instance);
}

EFI_STATUS Ip4CfgProtocolSetData(EFI_IP4_CONFIG2_PROTOCOL* This, DataType Type, UINTN DataSize,
                                 const void* Data) {
  if (This == nullptr || Data == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (Type >= Ip4Config2DataTypeMaximum) {
    return EFI_UNSUPPORTED;
  }
  const RaisedTpl Raised(TPL_CALLBACK);
  IP4_CFG_INSTANCE& Instance = InstanceOf(This);
  if (Instance.DataItem[Type].Status == EFI_NOT_READY) {
    return EFI_ACCESS_DENIED;
  }
  if (SetHandlers[Type] == nullptr) {
    return EFI_WRITE_PROTECTED;
  }
  const Ref Hold(Instance.Service);
  return FinishSet(Instance, Type, SetHandlers[Type](Instance, BytesAt(Data, DataSize)));
}

// The routes follow the record in the caller's buffer, whose size is left as the caller gave it.
EFI_STATUS Ip4CfgGetIfInfo(const IP4_CFG_INSTANCE& Instance, UINTN& DataSize, void* Data) {
  const Vector<IP4_RT_ENTRY>& Routes = Instance.Service.DefaultRouteTable->RouteArea;
  EFI_IP4_CONFIG2_INTERFACE_INFO Info = Instance.InterfaceInfo;
  const UINTN Needed = sizeof(Info) + Routes.size() * sizeof(EFI_IP4_ROUTE_TABLE);
  if (DataSize < Needed) {
    DataSize = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  Info.StationAddress = ToIp4Address(Instance.Service.DefaultInterface->Ip);
  Info.SubnetMask = ToIp4Address(Instance.Service.DefaultInterface->SubnetMask);
  Info.RouteTableSize = static_cast<UINT32>(Routes.size());
  Info.RouteTable = reinterpret_cast<EFI_IP4_ROUTE_TABLE*>(static_cast<UINT8*>(Data) + sizeof(Info));
  StoreUnaligned(Data, Info);
  std::ranges::transform(Routes, Info.RouteTable, Ip4RouteToEfi, &IP4_RT_ENTRY::Route);
  return EFI_SUCCESS;
}

EFI_STATUS Ip4CfgProtocolGetData(EFI_IP4_CONFIG2_PROTOCOL* This, DataType Type, UINTN* DataSize, void* Data) {
  if (This == nullptr || DataSize == nullptr || (*DataSize != 0 && Data == nullptr)) {
    return EFI_INVALID_PARAMETER;
  }
  if (Type >= Ip4Config2DataTypeMaximum) {
    return EFI_NOT_FOUND;
  }
  const RaisedTpl Raised(TPL_CALLBACK);
  const IP4_CFG_INSTANCE& Instance = InstanceOf(This);
  TRY(Instance.DataItem[Type].Status);
  if (Type == Ip4Config2DataTypeInterfaceInfo) {
    return Ip4CfgGetIfInfo(Instance, *DataSize, Data);
  }
  const ByteSpan Bytes = Ip4CfgItemBytes(Instance, Type);
  if (std::exchange(*DataSize, Bytes.size()) < Bytes.size()) {
    return EFI_BUFFER_TOO_SMALL;
  }
  CopyMem(Data, Bytes.data(), Bytes.size());
  return EFI_SUCCESS;
}

EFI_STATUS Ip4CfgProtocolRegisterDataNotify(EFI_IP4_CONFIG2_PROTOCOL* This, DataType Type,
                                            EFI_EVENT Listener) {
  if (This == nullptr || Listener == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (Type >= Ip4Config2DataTypeMaximum) {
    return EFI_UNSUPPORTED;
  }
  const RaisedTpl Raised(TPL_CALLBACK);
  Vector<EFI_EVENT>& Events = InstanceOf(This).DataItem[Type].EventMap;
  return Contains(Events, Listener) ? EFI_ACCESS_DENIED : Events.Append(Listener);
}

EFI_STATUS Ip4CfgProtocolUnregisterDataNotify(EFI_IP4_CONFIG2_PROTOCOL* This, DataType Type,
                                              EFI_EVENT Listener) {
  if (This == nullptr || Listener == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (Type >= Ip4Config2DataTypeMaximum) {
    return EFI_NOT_FOUND;
  }
  const RaisedTpl Raised(TPL_CALLBACK);
  Vector<EFI_EVENT>& Events = InstanceOf(This).DataItem[Type].EventMap;
  const UINTN Removed = Events.EraseIf([Listener](EFI_EVENT Registered) { return Registered == Listener; });
  return Removed != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS ReplayItem(IP4_CFG_INSTANCE& Instance, DataType Type) {
  // A copy, since the handler replaces the item's own bytes.
  const Buffer Stored = TRY(Buffer::CopyOf(Ip4CfgItemBytes(Instance, Type)));
  if (Stored.empty()) {
    return EFI_SUCCESS;
  }
  const EFI_STATUS Outcome = SetHandlers[Type](Instance, Stored);
  if (Outcome != EFI_INVALID_PARAMETER && Outcome != EFI_BAD_BUFFER_SIZE) {
    return FinishSet(Instance, Type, Outcome);
  }
  if (Type == Ip4Config2DataTypePolicy) {
    Instance.Policy = Ip4Config2PolicyStatic;
  } else {
    Ip4CfgClearItem(Instance.DataItem[Type]);
  }
  return Ip4CfgWriteConfigData(Instance.Service.MacString, Instance);
}

}  // namespace

constinit const EFI_IP4_CONFIG2_PROTOCOL gIp4Config2Template{Ip4CfgProtocolSetData, Ip4CfgProtocolGetData,
                                                             Ip4CfgProtocolRegisterDataNotify,
                                                             Ip4CfgProtocolUnregisterDataNotify};

EFI_STATUS Ip4CfgReplay(IP4_CFG_INSTANCE& Instance) {
  TRY(ReplayItem(Instance, Ip4Config2DataTypePolicy));
  if (Instance.Policy == Ip4Config2PolicyStatic) {
    for (const DataType Type :
         {Ip4Config2DataTypeManualAddress, Ip4Config2DataTypeGateway, Ip4Config2DataTypeDnsServer}) {
      TRY(ReplayItem(Instance, Type));
    }
  }
  return EFI_SUCCESS;
}
