// The console variables, the devices that they name, and the system table's consoles.
#pragma once

#include <optional>

#include "base/text_view.h"
#include "device_path/view.h"

// The first three hold the chosen devices; the others hold all that are present.
enum class ConsoleKind : UINT32 { ConIn, ConOut, ErrOut, ConInDev, ConOutDev, ErrOutDev };

ZStringView ConsoleVariableName(ConsoleKind Kind);

// Takes Exclusive out, with its prefixes and extensions, and then adds Customized. A variable that cannot
// be read is left as it is.
EFI_STATUS EfiBootManagerChangeConsoleVariable(ConsoleKind Kind, std::optional<DevicePathView> Customized,
                                               std::optional<DevicePathView> Exclusive);

// A device that cannot be connected leaves the variable. EFI_NOT_FOUND if none is present;
// EFI_UNSUPPORTED if the variable is absent or malformed.
EFI_STATUS EfiBootManagerConnectConsoleDevices(ConsoleKind Kind);

// Connects the three chosen kinds, and replaces those of the system table's consoles that have gone.
// EFI_DEVICE_ERROR if no kind has a device.
EFI_STATUS EfiBootManagerConnectDefaultConsoles();
