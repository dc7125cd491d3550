// The names of devices, such as FS0: and BLK1:. A name includes its ':' and compares without case.
#pragma once

#include "base/string.h"
#include "device_path/device_path.h"

namespace shell {

struct MAP_LIST_ITEM {
  ::DevicePath DevicePath;
  String MapName;
  String CurrentDirectoryPath;  // empty if there is none
  UINT64 Flags = 0;
};

// In the order in which they were added. An entry keeps its address until it is removed.
extern Vector<Owned<MAP_LIST_ITEM>> gMapList;

// The mapping of the current directory, or null.
extern MAP_LIST_ITEM* gActiveMapping;

// Set by the shell's core, which alone may write "cwd". An empty text deletes the variable.
extern EFI_STATUS (*gWriteCwdVariable)(ZStringView Value);

enum class MappingType { FileSystem, BlockDevice };

// "FS%d:" or "BLK%d:", with the next number of its type.
Result<String> ShellCommandNewDefaultMapName(MappingType Type);

// With Path, the mapping's tool directories are added to the variable "path".
EFI_STATUS ShellCommandAddMapping(std::u16string_view Name, DevicePathView Device, UINT64 Flags = 0,
                                  bool Path = false);

// If it was the active mapping, none is afterwards.
void ShellCommandRemoveMapping(const MAP_LIST_ITEM& Mapping);

MAP_LIST_ITEM* ShellCommandFindMapping(ZStringView Name);

// Names every volume and block device afresh, and resets "path". The current directory follows its device.
// EFI_NOT_FOUND if there is neither kind.
EFI_STATUS ShellCommandBuildMappings();

// Names only the volumes that have no name yet.
EFI_STATUS ShellCommandRefreshMappings();

void ForgetAllMappings();

}  // namespace shell
