// Device paths of several instances, used as sets of devices.
#pragma once

#include "base/text_view.h"
#include "device_path/device_path.h"

using DeviceInstances = Vector<DevicePath>;

// An absent variable gives EFI_NOT_FOUND, and a malformed one EFI_UNSUPPORTED.
Result<DeviceInstances> ReadInstanceVariable(ZStringView Name, const EFI_GUID& Vendor);

// No instance at all deletes the variable.
EFI_STATUS WriteInstanceVariable(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes,
                                 std::span<const DevicePath> Instances);

// Drops Single, the instances that begin with it, and those that it begins with.
void BmDropMatchingInstances(DeviceInstances& Multi, DevicePathView Single);

bool BmMatchDevicePathInstance(std::span<const DevicePath> Multi, DevicePathView Single);
