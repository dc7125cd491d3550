#include "shell/core/environment.h"

#include <bit>

#include "base/collation.h"
#include "base/variable.h"
#include "shell/core/shell_info.h"

namespace shell {
namespace {

// Variables in the order in which they were made, which `set` shows, and beside them an index by a hash of
// the name, so that neither finding one nor adding one walks the list. Removing one leaves a gap in its place
// (`CachedVariables`), so that no other moves and the index stays right: a gap has no name, so it is never
// found, and the slot that it keeps is passed over. The gaps are closed all at once when they are more than
// half of the list; that costs in step with the list, which the removals since the last time pay for, so a
// removal costs the same however many variables there are.
//
// Of several entries of one name, which only a list handed to `ReplaceAll` can hold, the first is found: they
// are indexed in order, and no slot is emptied but by making the index again.
class VariableCache {
public:
  CachedVariables Entries() const { return CachedVariables(mEntries); }
  bool AnyNameHoldsPercent() const { return mNamesWithPercent != 0; }

  ENV_VAR_ENTRY* Find(std::u16string_view Name) {
    if (mSlots.empty() || Name.empty()) {
      return nullptr;  // gaps have empty names
    }
    for (UINTN Slot = HashOf(Name);; ++Slot) {
      const UINT32 Held = mSlots[Slot & (mSlots.size() - 1)];
      if (Held == EmptySlot || mEntries[Held - 1].Name == Name) {
        return Held == EmptySlot ? nullptr : &mEntries[Held - 1];
      }
    }
  }

  // Afterwards, adding Count more cannot fail.
  EFI_STATUS Reserve(UINTN Count) {
    TRY(mEntries.Reserve(mEntries.size() + Count));
    if (SlotCountFor(mEntries.size() + Count) > mSlots.size()) {
      mSlots = TRY(Vector<UINT32>::OfSize(SlotCountFor(mEntries.size() + Count)));
      Reindex();
    }
    return EFI_SUCCESS;
  }

  // The name must be new.
  EFI_STATUS Append(ENV_VAR_ENTRY Entry) {
    TRY(Reserve(1));
    mNamesWithPercent += HoldsPercent(Entry);
    TRY(mEntries.Append(std::move(Entry)));
    Index(mEntries.size() - 1);
    return EFI_SUCCESS;
  }

  // Entry is one that `Find` gave.
  void Remove(ENV_VAR_ENTRY& Entry) {
    mNamesWithPercent -= HoldsPercent(Entry);
    Entry = {};
    if (++mGaps > mEntries.size() / 2) {
      CloseGaps();
    }
  }

  // After a failure it is as it was.
  EFI_STATUS ReplaceAll(EnvironmentList List) {
    VariableCache Fresh;
    Fresh.mEntries = std::move(List);
    Fresh.mSlots = TRY(Vector<UINT32>::OfSize(SlotCountFor(Fresh.mEntries.size())));
    Fresh.Reindex();
    *this = std::move(Fresh);
    return EFI_SUCCESS;
  }

private:
  static constexpr UINT32 EmptySlot = 0;  // a slot holds a position in the list plus one
  static constexpr UINTN FewestSlots = 16;

  static UINTN HashOf(std::u16string_view Name) {
    UINT32 Hash = 2166136261U;
    for (const CHAR16 Character : Name) {
      Hash = (Hash ^ Character) * 16777619U;
    }
    return Hash;
  }

  static UINTN HoldsPercent(const ENV_VAR_ENTRY& Entry) { return Entry.Name.View().contains(u'%') ? 1 : 0; }

  // At most half of them are taken, so that a search soon meets an empty one.
  static UINTN SlotCountFor(UINTN Count) { return std::max(std::bit_ceil(2 * Count), FewestSlots); }

  void Index(UINTN Position) {
    UINTN Slot = HashOf(mEntries[Position].Name);
    while (mSlots[Slot & (mSlots.size() - 1)] != EmptySlot) {
      ++Slot;
    }
    mSlots[Slot & (mSlots.size() - 1)] = static_cast<UINT32>(Position + 1);
  }

  // The index is made again, smaller if the list has shrunk and the memory can be had, so that a list that
  // was once long costs no more than one that always was short.
  void CloseGaps() {
    mEntries.EraseIf(CachedVariables::IsGap);
    mGaps = 0;
    if (SlotCountFor(mEntries.size()) < mSlots.size()) {
      if (auto Fewer = Vector<UINT32>::OfSize(SlotCountFor(mEntries.size()))) {
        mSlots = std::move(*Fewer);
      }
    }
    Reindex();
  }

  // In the room that it has.
  void Reindex() {
    std::ranges::fill(mSlots, EmptySlot);
    mNamesWithPercent = 0;
    for (UINTN Position = 0; Position < mEntries.size(); ++Position) {
      if (!CachedVariables::IsGap(mEntries[Position])) {
        mNamesWithPercent += HoldsPercent(mEntries[Position]);
        Index(Position);
      }
    }
  }

  EnvironmentList mEntries;
  Vector<UINT32> mSlots;
  UINTN mGaps = 0;
  UINTN mNamesWithPercent = 0;
};

constinit VariableCache EnvCache;

bool IsVolatile(UINT32 Attributes) { return (Attributes & EFI_VARIABLE_NON_VOLATILE) == 0; }

void EnvCacheRemove(std::u16string_view Name) {
  if (ENV_VAR_ENTRY* Entry = EnvCache.Find(Name)) {
    EnvCache.Remove(*Entry);
  }
}

// The cache's memory is had before the write, so that the two cannot come apart.
EFI_STATUS EnvCacheSet(ZStringView Name, std::u16string_view Value, UINT32 Attributes) {
  if (ENV_VAR_ENTRY* Cached = EnvCache.Find(Name); Cached && Value.size() <= Cached->Value.size()) {
    TRY(StoreVariable(Name, gShellEnvVariableGuid, Attributes, BytesOf(Value)));
    Cached->Attributes = Attributes;
    return Cached->Value.Assign(Value);
  }
  ENV_VAR_ENTRY Entry{TRY(String::Copy(Name)), TRY(String::Copy(Value)), Attributes};
  TRY(EnvCache.Reserve(1));
  TRY(StoreVariable(Name, gShellEnvVariableGuid, Attributes, BytesOf(Value)));
  if (ENV_VAR_ENTRY* Cached = EnvCache.Find(Name)) {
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

// What stays the same is left alone: it may be in flash. Both lists are indexed by name, so that the whole
// costs in step with them.
EFI_STATUS EnvReplaceAll(EnvironmentList List) {
  VariableCache Current;
  TRY(Current.ReplaceAll(TRY(EnvCollectVariables())));
  VariableCache Wanted;
  TRY(Wanted.ReplaceAll(std::move(List)));
  EFI_STATUS Outcome = EFI_SUCCESS;
  const auto Note = [&](EFI_STATUS Status) {
    if (IsError(Status) && Status != EFI_NOT_FOUND) {
      Outcome = Status;
    }
  };
  for (const ENV_VAR_ENTRY& Entry : Current.Entries()) {
    if (Wanted.Find(Entry.Name) == nullptr) {
      Note(EnvSetVariable(Entry.Name, {}));
    }
  }
  for (const ENV_VAR_ENTRY& Entry : Wanted.Entries()) {
    const bool IsRepeated = Wanted.Find(Entry.Name) != &Entry;
    if (IsRepeated || !AlreadyHolds(Current.Find(Entry.Name), Entry)) {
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

EFI_STATUS EnvCacheInit() { return EnvCache.ReplaceAll(TRY(EnvCollectVariables())); }

void EnvCacheFree() { EnvCache = {}; }

CachedVariables EnvCacheEntries() { return EnvCache.Entries(); }

const ENV_VAR_ENTRY* EnvCacheGet(std::u16string_view Name) { return EnvCache.Find(Name); }

bool EnvCacheAnyNameHoldsPercent() { return EnvCache.AnyNameHoldsPercent(); }

const ENV_VAR_ENTRY* EnvFindVariable(ZStringView Name) {
  if (const ENV_VAR_ENTRY* Cached = EnvCacheGet(Name)) {
    return Cached;
  }
  // Name may lie in the cache that is about to be replaced; the entry has a copy.
  const auto Stored = EnvReadVariable(Name);
  return Stored && !IsError(EnvCacheInit()) ? EnvCacheGet(Stored->Name) : nullptr;
}

}  // namespace shell
