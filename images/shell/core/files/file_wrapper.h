// Files that stand for another file.
#pragma once

#include "base/file.h"

namespace shell {

// Unless Unicode, an 8-bit text file is read and written as UCS-2; positions and sizes stay its own.
Result<File> CreateAsciiFileWrapper(File WrappedFile, bool Unicode = false);

// A second handle for a file that stays open when this one is closed.
Result<File> CreateBorrowedFile(FileView Lent);

// The same for a command's output. Commands do not look at what becomes of their prints, so the status of the
// first write that fails is left in FirstFailure.
Result<File> CreateWatchedFile(FileView Lent, EFI_STATUS& FirstFailure);

}  // namespace shell
