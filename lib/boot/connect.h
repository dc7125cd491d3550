// Binding drivers to devices.
#pragma once

#include "device_path/view.h"

// The consoles, every controller, and then the consoles again.
void EfiBootManagerConnectEverything();

// Goes on for as long as the dispatcher has more drivers to start.
void BmConnectEveryController();

// Connects the controllers along a path, and gives the device at its end.
Result<EFI_HANDLE> BmConnectDevicePath(DevicePathView Path);

// Whether the node names a USB device by its class or its serial number rather than by its port.
bool IsUsbShortFormNode(DevicePathNode Node);

// Offers a path that begins with such a node to every USB host controller. EFI_NOT_FOUND if none takes it.
EFI_STATUS BmConnectUsbShortForm(DevicePathView Path);
