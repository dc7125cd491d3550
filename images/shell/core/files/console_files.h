// The console as files. They last as long as the shell, and closing one does nothing.
#pragma once

#include "uefi/file_system.h"

namespace shell {

extern EFI_FILE_PROTOCOL ShellStdInFile;  // a read runs the line editor
extern EFI_FILE_PROTOCOL ShellStdOutFile;
extern EFI_FILE_PROTOCOL ShellStdErrFile;
extern EFI_FILE_PROTOCOL ShellNulFile;  // is empty, and discards what is written

}  // namespace shell
