// Reading a line at the console, with editing keys, history, Tab completion and scrolling back.
#pragma once

#include "uefi/file_system.h"

namespace shell {

// The Read member of standard input. The line is terminated, and Size becomes its size without that.
EFI_STATUS LineEditorRead(EFI_FILE_PROTOCOL* This, UINTN* Size, void* Data);

}  // namespace shell
