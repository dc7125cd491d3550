// Device paths as the text of the UEFI specification: PciRoot(0x0)/Pci(0x1,0x0)/\EFI\BOOT\BOOTAA64.EFI.
#pragma once

#include "base/string.h"
#include "device_path/device_path.h"

struct DevicePathTextStyle {
  bool DisplayOnly = false;     // leaves details out; such a text does not read back
  bool AllowShortcuts = false;  // VenVt100() in place of VenMsg(...), and their like
};

// A node that is too short for its fields prints in a generic form.
Result<String> DevicePathToText(DevicePathView Path, DevicePathTextStyle Style = {});
Result<String> DeviceNodeToText(DevicePathNode Node, DevicePathTextStyle Style = {});

// Nearly every text is some path: an unknown keyword is a file name, a bad number is 0, and unbalanced
// parentheses end the path. Only an empty text, or a node beyond 65,535 bytes, gives EFI_INVALID_PARAMETER.
Result<DevicePath> DevicePathFromText(std::u16string_view Text);

// Orders paths by their texts, without regard to case. A null path, or one without a text, comes first.
INTN CompareDevicePathsAsText(const EFI_DEVICE_PATH_PROTOCOL* First, const EFI_DEVICE_PATH_PROTOCOL* Second);
