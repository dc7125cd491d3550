// Deleting a file or a tree, for rm and for a move between volumes.
#pragma once

#include "shell/commands/file/listing.h"

namespace shell::file {

// Unless Quiet, it asks before it empties a directory and names all that it deletes. The first failure ends
// it.
SHELL_STATUS RmDeleteTree(Invocation& Call, const FoundFile& Top, bool Quiet);

}  // namespace shell::file
