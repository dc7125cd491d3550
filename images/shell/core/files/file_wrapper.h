// Files that stand for another file.
#pragma once

#include "base/file.h"

namespace shell {

// Unless Unicode, an 8-bit text file is read and written as UCS-2; positions and sizes stay its own.
Result<File> CreateAsciiFileWrapper(File WrappedFile, bool Unicode = false);

// A second handle for a file that stays open when this one is closed.
Result<File> CreateBorrowedFile(FileView Lent);

}  // namespace shell
