#include "shell/framework/guid_names.h"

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

// The names take the ids that the dumps leave free.
constexpr auto NameMessages = [] consteval {
  std::array<Message, KnownCount> Messages;
  EFI_STRING_ID Id = FirstMessageId;
  for (UINTN Index = 0; Index < KnownCount; ++Index, ++Id) {
    while (Id == DumpMsg::UnknownDevice.Id || Id == DumpMsg::TextOutHeader.Id ||
           Id == DumpMsg::TextOutMode.Id) {
      ++Id;
    }
    Messages[Index] = {Id, Known(Index).Name};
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

constexpr auto KnownRows = [] consteval {
  std::array<GUID_NAME_ROW, KnownCount> Rows;
  for (UINTN Index = 0; Index < KnownCount; ++Index) {
    Rows[Index] = {NameMessages[Index], Known(Index).Guid};
  }
  return Rows;
}();

// Each row is a block of its own, because callers keep pointers to its GUID.
constinit Vector<Owned<GUID_NAME_ROW>> AddedGuidNames;
constinit HiiPackageList mHandleParsingHiiHandle;

const GUID_NAME_ROW* FindRow(FunctionRef<bool(const GUID_NAME_ROW&)> Wanted) {
  if (const GUID_NAME_ROW* Row = FindIf(KnownRows, Wanted)) {
    return Row;
  }
  const auto* Added = FindIf(AddedGuidNames, [&](const Owned<GUID_NAME_ROW>& Row) { return Wanted(*Row); });
  return Added != nullptr ? Added->get() : nullptr;
}

const GUID_NAME_ROW* HandleParsingFindGuidRow(const EFI_GUID& Guid) {
  return FindRow([&](const GUID_NAME_ROW& Row) { return Row.Guid == Guid; });
}

}  // namespace

Result<EFI_HII_HANDLE> HandleParsingRegisterStrings() {
  if (!mHandleParsingHiiHandle) {
    const Buffer Unpacked = TRY(UnpackStringPackages(Strings));
    mHandleParsingHiiHandle = TRY(HiiPublishPackages(gHandleParsingStringsGuid, gImageHandle, {Unpacked}));
  }
  return mHandleParsingHiiHandle.Handle();
}

bool HasGuidName(const EFI_GUID& Guid) { return HandleParsingFindGuidRow(Guid) != nullptr; }

Result<String> HandleParsingGuidToName(const EFI_GUID& Guid, std::string_view Language) {
  const GUID_NAME_ROW* Row = HandleParsingFindGuidRow(Guid);
  return HiiFetchString(TRY(HandleParsingRegisterStrings()),
                        Row != nullptr ? Row->Name : DumpMsg::UnknownDevice, Language);
}

Result<const EFI_GUID*> HandleParsingNameToGuid(ZStringView Name, std::string_view Language) {
  const EFI_HII_HANDLE Package = OrEmpty(HandleParsingRegisterStrings());
  const GUID_NAME_ROW* Found = Package == nullptr ? nullptr : FindRow([&](const GUID_NAME_ROW& Row) {
    const Result<String> RowName = HiiFetchString(Package, Row.Name, Language);
    return RowName && CompareStringsIgnoreCase(*RowName, Name) == 0;
  });
  if (Found == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return &Found->Guid;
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
