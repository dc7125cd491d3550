// What the file explorer lists: the volumes and load-file devices, or the contents of one directory.
#pragma once

#include "base/string.h"
#include "device_path/device_path.h"

namespace setup {

// There are no question ids for more.
inline constexpr UINTN MaxFileEntries = 0x8000;

struct FILE_MENU_ENTRY {
  Result<DevicePath> Path() const;

  String DisplayString;
  EFI_HANDLE DeviceHandle = nullptr;
  String FileName;  // from the root of the volume; empty for a load-file device
  bool IsDir = false;
};

using FILE_MENU = Vector<FILE_MENU_ENTRY>;

Result<FILE_MENU> FeListVolumes();

// Directories come first. With a FileType, a file that has an extension is listed only if that occurs
// somewhere in FileType, whatever the case.
Result<FILE_MENU> FeFindFiles(EFI_HANDLE Device, ZStringView DirName,
                              std::optional<std::u16string_view> FileType);

// The same for a directory that a device path names.
Result<FILE_MENU> FeFindFiles(DevicePathView Directory, std::optional<std::u16string_view> FileType);

// A "." or ".." is resolved once another name follows it.
Result<String> FeAppendFileName(std::u16string_view Path, std::u16string_view Name);

}  // namespace setup
