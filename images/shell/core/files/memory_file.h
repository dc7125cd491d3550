// A file in memory: the buffer between two stages of a pipe.
#pragma once

#include "base/file.h"

namespace shell {

// Either kind is written as UCS-2. A Unicode file stores that behind a byte-order mark; the other kind
// stores, and reads back, one byte for each character. A write ends the file where it stops.
Result<File> CreateMemoryFile(bool Unicode);

}  // namespace shell
