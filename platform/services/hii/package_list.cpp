#include "services/hii/package_list.h"

#include "base/byte_writer.h"
#include "device_path/view.h"
#include "hii/package_view.h"

namespace services {
namespace {

constexpr EFI_STRING_ID LanguageNameId = 1;

// Shared by all lists, so that a revision names one list as it stood.
constinit UINT64 gLastRevision = 0;

// Fills in the package header that the writer left room for.
Result<Buffer> FinishPackage(ByteWriter& Writer, UINT8 Type) {
  if (Writer.size() > EFI_HII_PACKAGE_HEADER::MaxLength) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Writer.Patch(0, EFI_HII_PACKAGE_HEADER::Of(Type, Writer.size())).Finish();
}

}  // namespace

Result<PackageList> PackageList::Create(ByteSpan Bytes, EFI_HANDLE Driver) {
  PackageList Made = TRY(Parse(Bytes));
  Made.mDriver = Driver;
  if (const auto Path = DevicePathOfHandle(Driver); Path && !Made.HasPackage(EFI_HII_PACKAGE_DEVICE_PATH)) {
    TRY(Made.AddDevicePath(Path->Bytes()));
  }
  Made.Changed();
  return Made;
}

Result<PackageList> PackageList::Parse(ByteSpan Bytes) {
  const PackageListView List = TRY(PackageListView::Parse(Bytes));
  PackageList Parsed;
  Parsed.mGuid = List.Guid;
  for (const PackageView Next : List.Packages) {
    if (Next.Type() == EFI_HII_PACKAGE_END) {
      return Parsed;
    }
    TRY(Parsed.Add(Next.Type(), TRY(Buffer::CopyOf(Next.Bytes()))));
  }
  return Failure(EFI_INVALID_PARAMETER);
}

Result<PackageList::Package> PackageList::Package::Of(UINT8 Type, Buffer Bytes) {
  Package Made{Type, std::move(Bytes)};
  if (Type == EFI_HII_PACKAGE_STRINGS) {
    Made.Strings = TRY(New<StringTable>(TRY(StringTable::Parse(Made.Bytes))));
  }
  return Made;
}

void PackageList::Package::Write(Answer& Output) const {
  if (Strings) {
    Strings->WritePackage(Output);
  } else {
    Output.WriteBytes(Bytes);
  }
}

bool PackageList::Package::WritesAs(ByteSpan Written) const {
  return Strings ? Answer::Matches(Written, [this](Answer& Comparer) { Write(Comparer); })
                 : SameBytes(Bytes, Written);
}

EFI_STATUS PackageList::Add(UINT8 Type, Buffer Bytes) {
  return mPackages.Append(TRY(Package::Of(Type, std::move(Bytes))));
}

EFI_STATUS PackageList::AddDevicePath(ByteSpan Path) {
  ByteWriter Writer;
  Writer.Write(EFI_HII_PACKAGE_HEADER{}).WriteBytes(Path);
  return Add(EFI_HII_PACKAGE_DEVICE_PATH, TRY(FinishPackage(Writer, EFI_HII_PACKAGE_DEVICE_PATH)));
}

Result<StringTable*> PackageList::AddLanguage(std::string_view Language, std::u16string_view Name) {
  const auto HeaderSize = static_cast<UINT32>(sizeof(EFI_HII_STRING_PACKAGE_HDR) + Language.size() + 1);
  ByteWriter Writer;
  Writer.Write(EFI_HII_STRING_PACKAGE_HDR{
      .HdrSize = HeaderSize, .StringInfoOffset = HeaderSize, .LanguageName = LanguageNameId});
  Writer.WriteString8(Language).Write(EFI_HII_SIBT_STRING_UCS2).WriteString16(Name).Write(EFI_HII_SIBT_END);
  TRY(Add(EFI_HII_PACKAGE_STRINGS, TRY(FinishPackage(Writer, EFI_HII_PACKAGE_STRINGS))));
  Changed();
  return mPackages.back().Strings.get();
}

EFI_STATUS PackageList::SetString(StringTable& Table, EFI_STRING_ID Id, std::u16string_view Text) {
  TRY(Table.Set(Id, Text));
  Changed();
  return EFI_SUCCESS;
}

void PackageList::Changed() { mRevision = ++gLastRevision; }

// Most updates change one package and give the others back as they were exported. A package of ours that
// the new list gives just as we would write it is kept, rather than copied and, for strings, read again.
EFI_STATUS PackageList::Update(ByteSpan Bytes) {
  const PackageListView List = TRY(PackageListView::Parse(Bytes));
  Vector<Package> Fresh;
  Vector<Package*> Same;  // for each of Fresh, the package of ours that takes its place, or null
  for (const PackageView Next : List.Packages) {
    if (Next.Type() == EFI_HII_PACKAGE_END) {
      return Replace(Fresh, Same);
    }
    Package* Kept = FindIf(mPackages, [&](const Package& Old) {
      return Old.Type == Next.Type() && !Contains(Same, &Old) && Old.WritesAs(Next.Bytes());
    });
    TRY(Same.Append(Kept));
    if (Kept != nullptr) {
      TRY(Fresh.Append(Package{Kept->Type}));
    } else {
      TRY(Fresh.Append(TRY(Package::Of(Next.Type(), TRY(Buffer::CopyOf(Next.Bytes()))))));
    }
  }
  return EFI_INVALID_PARAMETER;
}

// Replaces all packages of each type that Fresh has. Nothing is moved before the one thing that may fail.
EFI_STATUS PackageList::Replace(Vector<Package>& Fresh, std::span<Package* const> Same) {
  Vector<Package> Updated;
  TRY(Updated.Reserve(mPackages.size() + Fresh.size()));
  for (UINTN Index = 0; Index < Fresh.size(); ++Index) {
    if (Same[Index] != nullptr) {
      Fresh[Index] = std::move(*Same[Index]);
    }
  }
  for (Package& Old : mPackages) {
    if (FindIf(Fresh, [&](const Package& New) { return New.Type == Old.Type; }) == nullptr) {
      Ignore(Updated.Append(std::move(Old)));  // the room is reserved
    }
  }
  for (Package& New : Fresh) {
    Ignore(Updated.Append(std::move(New)));
  }
  mPackages = std::move(Updated);
  Changed();
  return EFI_SUCCESS;
}

bool PackageList::HasPackage(UINT8 Type, const EFI_GUID* PackageGuid) const {
  return Type == EFI_HII_PACKAGE_TYPE_ALL || std::ranges::any_of(mPackages, [&](const Package& Candidate) {
           return Candidate.Type == Type &&
                  (Type != EFI_HII_PACKAGE_TYPE_GUID ||
                   ReadAt<EFI_GUID>(Candidate.Bytes, sizeof(EFI_HII_PACKAGE_HEADER)) ==
                       LoadUnaligned<EFI_GUID>(PackageGuid));
         });
}

void PackageList::Write(Answer& Output) const {
  Output.Write(EFI_HII_PACKAGE_LIST_HEADER{mGuid, static_cast<UINT32>(Size())});
  for (const Package& Next : mPackages) {
    Next.Write(Output);
  }
  Output.Write(EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_END, sizeof(EFI_HII_PACKAGE_HEADER)));
}

UINTN PackageList::Size() const {
  UINTN Size = sizeof(EFI_HII_PACKAGE_LIST_HEADER) + sizeof(EFI_HII_PACKAGE_HEADER);  // and the end
  for (const Package& Next : mPackages) {
    Size += Next.Size();
  }
  return Size;
}

}  // namespace services
