// An environment variable as a file, for redirection.
#pragma once

#include "base/file.h"

namespace shell {

// It has no position: a read gives the whole value, and a write appends to it. Closing takes a final line
// break off the value.
Result<File> CreateEnvVarFile(ZStringView Name);

bool IsEnvVarFile(FileView Handle);

}  // namespace shell
