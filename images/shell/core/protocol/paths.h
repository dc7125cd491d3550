// Translating between shell paths, such as FS0:\EFI\BOOT, and device paths.
#pragma once

#include "base/string.h"
#include "device_path/device_path.h"
#include "shell/framework/mappings.h"

namespace shell {

inline constexpr CHAR16 PathSeparator = u'\\';

// The mapping name with its ':'. Empty if the path has none.
constexpr std::u16string_view MappingOf(std::u16string_view Path) {
  return Path.contains(u':') ? Path.substr(0, Path.find(u':') + 1) : std::u16string_view();
}

// The mapping that the path begins with, or EFI_NOT_FOUND.
Result<MAP_LIST_ITEM*> MappingIn(std::u16string_view Path);

// Empty if there is none. Unlike GetCurDir it needs no memory, for lack of which an existing file would pass
// for a missing one.
ZStringView StoredCurrentDirectory();

// The path with a mapping name: its own, or that of the current directory. EFI_NOT_FOUND if neither has one.
Result<String> AbsolutePath(std::u16string_view Path, ZStringView CurrentDirectory);

// The file system that the path leads to or into, or EFI_NOT_FOUND.
Result<LocatedDevice> VolumeOf(DevicePathView Path);

// The volume's path and one file node.
Result<DevicePath> DevicePathOfFile(std::u16string_view Path);

// Under the first name that the volume has.
Result<String> FilePathOf(DevicePathView Path);

// The name in a file node. EFI_UNSUPPORTED for a node of another kind.
Result<String> FileNameIn(DevicePathNode Node);

// The protocol's members.
EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromFilePath(const CHAR16* Path);
CHAR16* GetFilePathFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path);

}  // namespace shell
