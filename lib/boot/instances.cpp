#include "boot/instances.h"

#include "base/variable.h"

Result<DeviceInstances> ReadInstanceVariable(ZStringView Name, const EFI_GUID& Vendor) {
  const Buffer Data = TRY(ReadVariableIntoPool(Name, Vendor));
  const Result<DevicePathView> Path = DevicePathView::Parse(Data);
  if (!Path) {
    return Failure(EFI_UNSUPPORTED);
  }
  return SplitDevicePathInstances(*Path);
}

EFI_STATUS WriteInstanceVariable(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes,
                                 std::span<const DevicePath> Instances) {
  Buffer Data;
  for (const DevicePath& Instance : Instances) {
    TRY(Data.AppendAll(Instance.View().NodeBytes()));
    TRY(Data.AppendAll(&Instance == &Instances.back() ? DevicePathView().Bytes()
                                                      : BytesOf(EndOfInstanceNode)));
  }
  return WriteVariable(Name, Vendor, Attributes, Data);
}

void BmDropMatchingInstances(DeviceInstances& Multi, DevicePathView Single) {
  Multi.EraseIf([Single](DevicePathView Instance) {
    return Instance.StartsWith(Single) || Single.StartsWith(Instance);
  });
}

bool BmMatchDevicePathInstance(std::span<const DevicePath> Multi, DevicePathView Single) {
  return Contains(Multi, Single);
}
