// The shell protocol's members that name devices and GUIDs.
#pragma once

#include "uefi/shell.h"

namespace shell {

// What the device's drivers call it, or those of a parent; or else its path, as Flags allow.
EFI_STATUS GetDeviceName(EFI_HANDLE DeviceHandle, EFI_SHELL_DEVICE_NAME_FLAGS Flags, const CHAR8* Language,
                         CHAR16** BestDeviceName);

EFI_STATUS RegisterGuidName(const EFI_GUID* Id, const CHAR16* GuidName);
EFI_STATUS GetGuidName(const EFI_GUID* Id, const CHAR16** GuidName);
EFI_STATUS GetGuidFromName(const CHAR16* GuidName, EFI_GUID* Id);

}  // namespace shell
