// What a command may ask of the running shell. A text or path given as a view lives until the command ends.
#pragma once

#include <optional>

#include "base/string.h"
#include "device_path/device_path.h"
#include "uefi/shell.h"

namespace shell {

// Whether Ctrl-C was pressed. Asking consumes the request; a command asks its `Invocation`, which remembers.
bool ShellLibBreakRequested();

void ShellLibSetPageBreak(bool Enabled);
bool ShellLibBatchIsActive();

// Runs a command line. Gives the reason why it could not be run, or else the status that it ended with.
EFI_STATUS ShellLibExecute(ZStringView CommandLine);

// Variables. Setting an empty value deletes one.

struct ShellValue {
  ZStringView Text;
  bool Volatile;
};

std::optional<ZStringView> ShellLibGetEnv(ZStringView Name);
std::optional<ShellValue> ShellLibGetEnvEx(ZStringView Name);
EFI_STATUS ShellLibSetEnv(ZStringView Name, ZStringView Value, bool Volatile);
Result<Vector<ZStringView>> ShellLibEnvNames();

// Aliases.

std::optional<ShellValue> ShellLibGetAlias(ZStringView Alias);
EFI_STATUS ShellLibSetAlias(ZStringView Alias, ShellValue Command, bool Replace);
EFI_STATUS ShellLibDeleteAlias(ZStringView Alias);
Result<Vector<String>> ShellLibAliasNames();

// Directories and mappings. A mapping's name ends in ':', and an empty one means the current mapping.

std::optional<ZStringView> ShellLibCurrentDir(ZStringView Mapping = {});

// Directory begins at the root, with or without a mapping; nobody looks whether it exists.
EFI_STATUS ShellLibSetCurrentDir(ZStringView Directory, ZStringView Mapping = {});

// The path belongs to the mapping, and goes when that is changed.
Result<DevicePathView> ShellLibDevicePathOfMapping(ZStringView Mapping);

// Every name of the device, with ';' between them.
std::optional<ZStringView> ShellLibMappingsOf(DevicePathView Device);

EFI_STATUS ShellLibSetMapping(ZStringView Mapping, DevicePathView Device);
EFI_STATUS ShellLibDeleteMapping(ZStringView Mapping);

// Both give EFI_NOT_FOUND where the shell knows no such path.
Result<DevicePath> ShellLibDevicePathOfFile(ZStringView FileName);
Result<String> ShellLibFileOfDevicePath(DevicePathView Path);

// Names and help.

Result<String> ShellLibDeviceName(EFI_HANDLE Device, EFI_SHELL_DEVICE_NAME_FLAGS Flags,
                                  AsciiZStringView Language = {});

// Sections are names with ',' between them; without any, the whole page.
Result<String> ShellLibHelpText(ZStringView Command, ZStringView Sections);

}  // namespace shell
