// Aliases. Each is a firmware variable with a lower-case name, whose value is the command text.
#pragma once

#include "base/text_view.h"

namespace shell {

// Defines any alias, a built-in one too.
EFI_STATUS AliasVariableSet(ZStringView Command, std::u16string_view Alias, bool Volatile);

// The protocol's members.
const CHAR16* GetAlias(const CHAR16* Alias, BOOLEAN* Volatile);
EFI_STATUS SetAlias(const CHAR16* Command, const CHAR16* Alias, BOOLEAN Replace, BOOLEAN Volatile);

}  // namespace shell
