// Reading and setting environment variables, as the shell protocol offers it.
#pragma once

#include "base/text_view.h"

namespace shell {

// Whether only the shell itself may set this variable.
bool IsReadOnlyVariable(ZStringView Name);

// Sets any variable, and the cache with it. An empty value deletes. A failure keeps the old value.
EFI_STATUS EnvSetVariable(ZStringView Name, std::u16string_view Value, bool Volatile);

// The protocol's members.
const CHAR16* GetEnv(const CHAR16* Name);
const CHAR16* GetEnvEx(const CHAR16* Name, UINT32* Attributes);
EFI_STATUS SetEnv(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile);

}  // namespace shell
