// The shell protocol's members that list directories and expand wildcards. Entries come in the order of
// the file system, depth first.
#pragma once

#include "uefi/shell.h"

namespace shell {

// The pattern must begin with a mapping. Matches are added to the list, which is made if there is none.
EFI_STATUS FindFiles(const CHAR16* FilePattern, EFI_SHELL_FILE_INFO** FileList);

// A new list. Its full names begin with a mapping only for a handle from `OpenRoot`.
EFI_STATUS FindFilesInDir(SHELL_FILE_HANDLE FileDirHandle, EFI_SHELL_FILE_INFO** FileList);

// Adds what the path matches to an existing list, and opens it. An entry keeps the status of its open.
EFI_STATUS OpenFileList(const CHAR16* Path, UINT64 Mode, EFI_SHELL_FILE_INFO** FileList);

}  // namespace shell
