// The console as files. They last as long as the shell, and closing one does nothing.
#pragma once

#include "base/file.h"

namespace shell {

extern EFI_FILE_PROTOCOL ShellStdInFile;  // a read runs the line editor
extern EFI_FILE_PROTOCOL ShellStdOutFile;
extern EFI_FILE_PROTOCOL ShellStdErrFile;
extern EFI_FILE_PROTOCOL ShellNulFile;  // is empty, and discards what is written

// Whether a read runs a line editor: this shell's, or that of a shell around it.
bool IsKeyboard(FileView Input);

}  // namespace shell
