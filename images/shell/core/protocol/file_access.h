// Opening, creating and deleting files by their shell paths.
#pragma once

#include "base/file.h"
#include "device_path/view.h"
#include "uefi/shell.h"

namespace shell {

// With the create bit, what each file node names is created if it is missing.
Result<File> OpenFileAtDevicePath(DevicePathView Path, OpenMode Mode, UINT64 Attributes = 0);

// The protocol's members.
EFI_STATUS OpenFileByName(const CHAR16* FileName, SHELL_FILE_HANDLE* FileHandle, UINT64 Mode);
EFI_STATUS CreateFile(const CHAR16* FileName, UINT64 FileAttribs, SHELL_FILE_HANDLE* FileHandle);
EFI_STATUS DeleteFileByName(const CHAR16* FileName);
EFI_STATUS CloseFile(SHELL_FILE_HANDLE FileHandle);
EFI_STATUS OpenRoot(const EFI_DEVICE_PATH_PROTOCOL* Path, SHELL_FILE_HANDLE* FileHandle);
EFI_STATUS OpenRootByHandle(EFI_HANDLE DeviceHandle, SHELL_FILE_HANDLE* FileHandle);

}  // namespace shell
