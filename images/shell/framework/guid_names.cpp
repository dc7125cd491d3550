#include "shell/framework/guid_names.h"

#include <algorithm>
#include <optional>

#include "base/collation.h"
#include "base/function_ref.h"
#include "hii/string_package.h"
#include "hii/strings.h"
#include "shell/framework/guid_name_table.h"
#include "shell/framework/handle_index.h"
#include "shell/framework/protocol_dump_messages.h"

namespace shell {
namespace {

constexpr EFI_GUID gHandleParsingStringsGuid = "B8969637-81DE-43AF-BC9A-24D98913F2F6"_guid;
constexpr bool IncludeHostEmulationGuids = true;

struct GUID_NAME_ROW {
  StringId Name;
  EFI_GUID Guid;
};

// The host-emulation names, then the others.
constexpr UINTN HostEmulationCount = IncludeHostEmulationGuids ? std::size(HostEmulationGuidNames) : 0;
constexpr UINTN KnownCount = HostEmulationCount + std::size(GuidNameTable);

consteval const KnownGuid& Known(UINTN Index) {
  return Index < HostEmulationCount ? HostEmulationGuidNames[Index]
                                    : GuidNameTable[Index - HostEmulationCount];
}

// The names take, in order, the ids that the dumps leave free; these, in ascending order.
constexpr std::array DumpIds{DumpMsg::UnknownDevice.Id, DumpMsg::TextOutHeader.Id, DumpMsg::TextOutMode.Id};
static_assert(std::ranges::is_sorted(DumpIds));

// So a known name's id is worked out from its index, and the table holds only the GUIDs.
constexpr StringId KnownNameId(UINTN Index) {
  UINTN Id = FirstMessageId + Index;
  for (const EFI_STRING_ID Taken : DumpIds) {
    Id += Id >= Taken ? 1 : 0;
  }
  return StringId(static_cast<EFI_STRING_ID>(Id));
}

constexpr auto NameMessages = [] consteval {
  std::array<Message, KnownCount> Messages;
  for (UINTN Index = 0; Index < KnownCount; ++Index) {
    Messages[Index] = {KnownNameId(Index).Value, Known(Index).Name};
  }
  return Messages;
}();

struct NameTable {
  template <EFI_STRING_ID Id>
  static constexpr Message Entry = [] consteval {
    const Message* Found = FindIf(NameMessages, [](const Message& Name) { return Name.Id == Id; });
    return Found != nullptr ? *Found : Message();
  }();
};

constexpr std::array Languages{PackageLanguage{"en-US", u"english", &Message::English}};
constexpr auto Strings = PackedStringPackages<Languages, NameTable, DumpMsg::Table>();

constexpr auto KnownGuids = [] consteval {
  std::array<EFI_GUID, KnownCount> Guids;
  for (UINTN Index = 0; Index < KnownCount; ++Index) {
    Guids[Index] = Known(Index).Guid;
  }
  return Guids;
}();

// Each row is a block of its own, because callers keep pointers to its GUID.
constinit Vector<Owned<GUID_NAME_ROW>> AddedGuidNames;
constinit HiiPackageList mHandleParsingHiiHandle;

// A known name or an added one. Its GUID stays where it is.
struct NamedGuid {
  StringId Name;
  const EFI_GUID* Guid;
};

std::optional<NamedGuid> FindName(FunctionRef<bool(const NamedGuid&)> Wanted) {
  for (UINTN Index = 0; Index < KnownCount; ++Index) {
    if (const NamedGuid Row{KnownNameId(Index), &KnownGuids[Index]}; Wanted(Row)) {
      return Row;
    }
  }
  for (const Owned<GUID_NAME_ROW>& Added : AddedGuidNames) {
    if (const NamedGuid Row{Added->Name, &Added->Guid}; Wanted(Row)) {
      return Row;
    }
  }
  return std::nullopt;
}

std::optional<NamedGuid> HandleParsingFindGuidRow(const EFI_GUID& Guid) {
  return FindName([&](const NamedGuid& Row) { return *Row.Guid == Guid; });
}

}  // namespace

Result<EFI_HII_HANDLE> HandleParsingRegisterStrings() {
  if (!mHandleParsingHiiHandle) {
    const Buffer Unpacked = TRY(UnpackStringPackages(Strings));
    mHandleParsingHiiHandle = TRY(HiiPublishPackages(gHandleParsingStringsGuid, gImageHandle, {Unpacked}));
  }
  return mHandleParsingHiiHandle.Handle();
}

bool HasGuidName(const EFI_GUID& Guid) { return HandleParsingFindGuidRow(Guid).has_value(); }

Result<String> HandleParsingGuidToName(const EFI_GUID& Guid, std::string_view Language) {
  const std::optional<NamedGuid> Row = HandleParsingFindGuidRow(Guid);
  return HiiFetchString(TRY(HandleParsingRegisterStrings()), Row ? Row->Name : DumpMsg::UnknownDevice,
                        Language);
}

Result<const EFI_GUID*> HandleParsingNameToGuid(ZStringView Name, std::string_view Language) {
  const EFI_HII_HANDLE Package = OrEmpty(HandleParsingRegisterStrings());
  const std::optional<NamedGuid> Found =
      Package == nullptr ? std::nullopt : FindName([&](const NamedGuid& Row) {
        const Result<String> RowName = HiiFetchString(Package, Row.Name, Language);
        return RowName && CompareStringsIgnoreCase(*RowName, Name) == 0;
      });
  if (!Found) {
    return Failure(EFI_NOT_FOUND);
  }
  return Found->Guid;
}

EFI_STATUS HandleParsingAddGuidName(const EFI_GUID& Guid, ZStringView Name, std::string_view Language) {
  if (HasGuidName(Guid)) {
    return EFI_ACCESS_DENIED;
  }
  const Result<EFI_HII_HANDLE> Package = HandleParsingRegisterStrings();
  const StringId Id = Package ? OrEmpty(HiiUpdateString(*Package, {}, Name, Language)) : StringId();
  return Id ? AddedGuidNames.Append(TRY(New<GUID_NAME_ROW>(Id, Guid))) : EFI_OUT_OF_RESOURCES;
}

}  // namespace shell

EFI_STATUS HandleParsingResetGuidList(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  shell::AddedGuidNames = {};
  return EFI_SUCCESS;
}

void HandleParsingRelease() {
  shell::AddedGuidNames = {};
  shell::mHandleParsingHiiHandle = {};
  shell::ForgetHandleNumbers();
}
