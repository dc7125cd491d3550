// The shell protocol's members for environment variables.
#pragma once

#include "uefi/types.h"

namespace shell {

const CHAR16* GetEnv(const CHAR16* Name);

// Without a name, every name: each with its terminator, and an empty one last.
const CHAR16* GetEnvEx(const CHAR16* Name, UINT32* Attributes);

EFI_STATUS SetEnv(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile);

}  // namespace shell
