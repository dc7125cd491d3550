// The shell protocol's members for mapping names and the current directory.
#pragma once

#include "base/string.h"
#include "device_path/view.h"

namespace shell {

// Every name of exactly this device, with ';' between them. EFI_NOT_FOUND if it has none.
Result<String> MappingNamesOf(DevicePathView Device);

// Makes the active mapping and its directory what "cwd" says, after another shell has set that.
void FollowCwdVariable();

// Without a path, it deletes the mapping.
EFI_STATUS SetMap(const EFI_DEVICE_PATH_PROTOCOL* Path, const CHAR16* Mapping);

const EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromMap(const CHAR16* Mapping);
const CHAR16* GetMapFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL** Path);
const CHAR16* GetCurDir(const CHAR16* FileSystemMapping);
EFI_STATUS SetCurDir(const CHAR16* FileSystem, const CHAR16* Dir);

}  // namespace shell
