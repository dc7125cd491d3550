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

// The cache's variables in the order in which they were made. A variable that is removed leaves a gap, an
// entry without a name, until enough have gone to close them all at once, so that removing one moves no
// other. Walking this passes over the gaps.
class CachedVariables {
public:
  static bool IsGap(const ENV_VAR_ENTRY& Entry) { return Entry.Name.empty(); }

  class Iterator {
  public:
    Iterator(const ENV_VAR_ENTRY* At, const ENV_VAR_ENTRY* End)
        : mAt(std::find_if_not(At, End, IsGap)), mEnd(End) {}
    const ENV_VAR_ENTRY& operator*() const { return *mAt; }
    Iterator& operator++() {
      mAt = std::find_if_not(mAt + 1, mEnd, IsGap);
      return *this;
    }
    bool operator==(const Iterator& Other) const { return mAt == Other.mAt; }

  private:
    const ENV_VAR_ENTRY* mAt;
    const ENV_VAR_ENTRY* mEnd;
  };

  explicit CachedVariables(std::span<const ENV_VAR_ENTRY> Slots) : mSlots(Slots) {}
  Iterator begin() const { return {mSlots.data(), mSlots.data() + mSlots.size()}; }
  Iterator end() const { return {mSlots.data() + mSlots.size(), mSlots.data() + mSlots.size()}; }

  // The gaps too: a variable's place among them orders it, and `EnvCacheGet` gives a pointer into them.
  std::span<const ENV_VAR_ENTRY> Slots() const { return mSlots; }

private:
  std::span<const ENV_VAR_ENTRY> mSlots;
};

// Both are valid until the next change.
CachedVariables EnvCacheEntries();
const ENV_VAR_ENTRY* EnvCacheGet(std::u16string_view Name);

// Whether a name may have to be looked for between percent signs that are not neighbours.
bool EnvCacheAnyNameHoldsPercent();

// As `EnvCacheGet`, but it also finds a variable that was made behind the cache's back.
const ENV_VAR_ENTRY* EnvFindVariable(ZStringView Name);

}  // namespace shell
