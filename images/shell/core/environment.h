// The shell's environment: UEFI variables under one GUID, and a cache that mirrors them. Every change made
// through these routines reaches both. Names are compared exactly.
#pragma once

#include "base/string.h"

namespace shell {

inline constexpr EFI_GUID gShellEnvVariableGuid = "158DEF5A-F656-419C-B027-7A3192C079D2"_guid;

struct ENV_VAR_ENTRY {
  String Name;
  String Value;
  UINT32 Attributes = 0;
};

using EnvironmentList = Vector<ENV_VAR_ENTRY>;

// What variables and aliases are stored with.
constexpr UINT32 ShellVariableAttributes(bool Volatile) {
  return EFI_VARIABLE_BOOTSERVICE_ACCESS | (Volatile ? 0 : EFI_VARIABLE_NON_VOLATILE);
}

// Writes a variable or an alias, whose attributes may change. After a failure it is as it was.
EFI_STATUS StoreVariable(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes, ByteSpan Data);

// Sets any variable, the read-only ones too. After a failure it has its old value. An empty value deletes
// it, which gives EFI_NOT_FOUND if there is none.
EFI_STATUS EnvSetVariable(ZStringView Name, std::u16string_view Value, bool Volatile = true);

// Whether only the shell itself may set a variable of this name.
bool EnvIsReadOnlyName(ZStringView Name);

// These ask the firmware and not the cache. A variable that does not exist counts as volatile.
Result<ENV_VAR_ENTRY> EnvReadVariable(ZStringView Name);
Result<bool> EnvIsVolatileVariable(ZStringView Name);
Result<EnvironmentList> EnvCollectVariables();

// Makes List the whole environment.
EFI_STATUS EnvReplaceAll(EnvironmentList List);

// The same for "name=value" texts, which a null pointer ends. One without a name or a '=' gives
// EFI_INVALID_PARAMETER, and nothing is changed.
EFI_STATUS EnvSetFromStrings(const CHAR16* const* Environment);

// Fills the cache afresh. After a failure it is as it was.
EFI_STATUS EnvCacheInit();
void EnvCacheFree();

// Both are valid until the next change.
std::span<const ENV_VAR_ENTRY> EnvCacheEntries();
const ENV_VAR_ENTRY* EnvCacheGet(std::u16string_view Name);

// Whether a name may have to be looked for between percent signs that are not neighbours.
bool EnvCacheAnyNameHoldsPercent();

// As `EnvCacheGet`, but it also finds a variable that was made behind the cache's back.
const ENV_VAR_ENTRY* EnvFindVariable(ZStringView Name);

}  // namespace shell
