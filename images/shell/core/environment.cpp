#include "shell/core/environment.h"

#include "base/collation.h"
#include "base/variable.h"
#include "shell/core/shell_info.h"

namespace shell {
namespace {

constinit EnvironmentList EnvCache;

ENV_VAR_ENTRY* FindIn(EnvironmentList& List, std::u16string_view Name) {
  return FindIf(List, [&](const ENV_VAR_ENTRY& Entry) { return Entry.Name == Name; });
}

bool IsVolatile(UINT32 Attributes) { return (Attributes & EFI_VARIABLE_NON_VOLATILE) == 0; }

void EnvCacheRemove(std::u16string_view Name) {
  if (const ENV_VAR_ENTRY* Entry = EnvCacheGet(Name)) {
    EnvCache.Erase(Entry - EnvCache.begin());
  }
}

// The cache's memory is had before the write, so that the two cannot come apart.
EFI_STATUS EnvCacheSet(ZStringView Name, std::u16string_view Value, UINT32 Attributes) {
  if (ENV_VAR_ENTRY* Cached = FindIn(EnvCache, Name); Cached && Value.size() <= Cached->Value.size()) {
    TRY(StoreVariable(Name, gShellEnvVariableGuid, Attributes, BytesOf(Value)));
    Cached->Attributes = Attributes;
    return Cached->Value.Assign(Value);
  }
  ENV_VAR_ENTRY Entry{TRY(String::Copy(Name)), TRY(String::Copy(Value)), Attributes};
  TRY(EnvCache.Reserve(EnvCache.size() + 1));
  TRY(StoreVariable(Name, gShellEnvVariableGuid, Attributes, BytesOf(Value)));
  if (ENV_VAR_ENTRY* Cached = FindIn(EnvCache, Name)) {
    *Cached = std::move(Entry);
    return EFI_SUCCESS;
  }
  return EnvCache.Append(std::move(Entry));
}

bool AlreadyHolds(const ENV_VAR_ENTRY* Current, const ENV_VAR_ENTRY& Wanted) {
  return Current != nullptr && Current->Value == Wanted.Value && Current->Attributes == Wanted.Attributes;
}

}  // namespace

// Firmware refuses to change the attributes of a variable, so such a one has to be deleted first.
EFI_STATUS StoreVariable(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes, ByteSpan Data) {
  EFI_STATUS Status = WriteVariable(Name, Vendor, Attributes, Data);
  if (!IsError(Status)) {
    return Status;
  }
  const auto Old = ReadVariable(Name, Vendor);
  if (!Old || Old->Attributes == Attributes) {
    return Status;
  }
  TRY(DeleteVariable(Name, Vendor));
  Status = WriteVariable(Name, Vendor, Attributes, Data);
  if (IsError(Status)) {
    Ignore(WriteVariable(Name, Vendor, Old->Attributes, Old->Data));
  }
  return Status;
}

EFI_STATUS EnvSetVariable(ZStringView Name, std::u16string_view Value, bool Volatile) {
  if (!Value.empty()) {
    return EnvCacheSet(Name, Value, ShellVariableAttributes(Volatile));
  }
  const EFI_STATUS Status = DeleteVariable(Name, gShellEnvVariableGuid);
  if (!IsError(Status) || Status == EFI_NOT_FOUND) {
    EnvCacheRemove(Name);
  }
  return Status;
}

bool EnvIsReadOnlyName(ZStringView Name) {
  static constexpr const CHAR16* ReadOnlyNames[] = {
      u"cwd", u"Lasterror", u"profiles", u"uefishellsupport", u"uefishellversion", u"uefiversion"};
  const auto IsName = [&](ZStringView Other) { return CompareStringsIgnoreCase(Name, Other) == 0; };
  return std::ranges::any_of(ReadOnlyNames, IsName) ||
         (!ShellInfoObject.ShellInitSettings.NoNest && IsName(u"nonesting"));
}

Result<ENV_VAR_ENTRY> EnvReadVariable(ZStringView Name) {
  const VariableContents Stored = TRY(ReadVariable(Name, gShellEnvVariableGuid));
  return ENV_VAR_ENTRY{TRY(String::Copy(Name)), TRY(String::Copy(PackedText::In(Stored.Data))),
                       Stored.Attributes};
}

Result<bool> EnvIsVolatileVariable(ZStringView Name) {
  auto Stored = ReadVariable(Name, gShellEnvVariableGuid);
  return StatusOf(Stored) == EFI_NOT_FOUND || IsVolatile(TRY(std::move(Stored)).Attributes);
}

Result<EnvironmentList> EnvCollectVariables() {
  EnvironmentList List;
  TRY(ForEachVariable([&](ZStringView Name, const EFI_GUID& Vendor) -> EFI_STATUS {
    if (Vendor != gShellEnvVariableGuid) {
      return EFI_SUCCESS;
    }
    auto Entry = EnvReadVariable(Name);
    if (!Entry) {
      // One unreadable variable must not hide the others.
      return Entry.error() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
    }
    return List.Append(std::move(*Entry));
  }));
  return List;
}

// What stays the same is left alone: it may be in flash.
EFI_STATUS EnvReplaceAll(EnvironmentList List) {
  EnvironmentList Current = TRY(EnvCollectVariables());
  EFI_STATUS Outcome = EFI_SUCCESS;
  const auto Note = [&](EFI_STATUS Status) {
    if (IsError(Status) && Status != EFI_NOT_FOUND) {
      Outcome = Status;
    }
  };
  for (const ENV_VAR_ENTRY& Entry : Current) {
    if (FindIn(List, Entry.Name) == nullptr) {
      Note(EnvSetVariable(Entry.Name, {}));
    }
  }
  for (const ENV_VAR_ENTRY& Entry : List) {
    const bool IsRepeated = FindIn(List, Entry.Name) != &Entry;
    if (IsRepeated || !AlreadyHolds(FindIn(Current, Entry.Name), Entry)) {
      Note(EnvSetVariable(Entry.Name, Entry.Value, IsVolatile(Entry.Attributes)));
    }
  }
  Note(EnvCacheInit());
  return Outcome;
}

EFI_STATUS EnvSetFromStrings(const CHAR16* const* Environment) {
  if (Environment == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  EnvironmentList List;
  for (UINTN Index = 0; Environment[Index] != nullptr; ++Index) {
    const std::u16string_view Text = Environment[Index];
    const UINTN Equals = Text.find(u'=');
    if (Equals == 0 || Equals == Text.npos) {
      return EFI_INVALID_PARAMETER;
    }
    String Name = TRY(String::Copy(Text.substr(0, Equals)));
    String Value = TRY(String::Copy(Text.substr(Equals + 1)));
    TRY(List.Append({std::move(Name), std::move(Value), ShellVariableAttributes(true)}));
  }
  return EnvReplaceAll(std::move(List));
}

EFI_STATUS EnvCacheInit() {
  EnvCache = TRY(EnvCollectVariables());
  return EFI_SUCCESS;
}

void EnvCacheFree() { EnvCache = {}; }

std::span<const ENV_VAR_ENTRY> EnvCacheEntries() { return EnvCache; }

const ENV_VAR_ENTRY* EnvCacheGet(std::u16string_view Name) { return FindIn(EnvCache, Name); }

const ENV_VAR_ENTRY* EnvFindVariable(ZStringView Name) {
  if (const ENV_VAR_ENTRY* Cached = EnvCacheGet(Name)) {
    return Cached;
  }
  // Name may lie in the cache that is about to be replaced; the entry has a copy.
  const auto Stored = EnvReadVariable(Name);
  return Stored && !IsError(EnvCacheInit()) ? EnvCacheGet(Stored->Name) : nullptr;
}

}  // namespace shell
