#include "services/hii/package_list.h"

#include "base/byte_writer.h"
#include "device_path/view.h"
#include "hii/package_view.h"

namespace services {
namespace {

constexpr EFI_STRING_ID LanguageNameId = 1;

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

EFI_STATUS PackageList::Add(UINT8 Type, Buffer Bytes) {
  Package Added{Type, std::move(Bytes)};
  if (Type == EFI_HII_PACKAGE_STRINGS) {
    Added.Strings = TRY(New<StringTable>(TRY(StringTable::Parse(Added.Bytes))));
  }
  return mPackages.Append(std::move(Added));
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
  return mPackages.back().Strings.get();
}

EFI_STATUS PackageList::Update(ByteSpan Bytes) {
  PackageList Newer = TRY(Parse(Bytes));
  TRY(mPackages.Reserve(mPackages.size() + Newer.mPackages.size()));
  mPackages.EraseIf([&](const Package& Old) {
    return FindIf(Newer.mPackages, [&](const Package& Fresh) { return Fresh.Type == Old.Type; }) != nullptr;
  });
  for (Package& Fresh : Newer.mPackages) {
    Ignore(mPackages.Append(std::move(Fresh)));  // the room is reserved
  }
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
  const UINTN Size = sizeof(EFI_HII_PACKAGE_LIST_HEADER) +
                     Answer::Measure([this](Answer& Counter) { WritePackages(Counter); });
  Output.Write(EFI_HII_PACKAGE_LIST_HEADER{mGuid, static_cast<UINT32>(Size)});
  WritePackages(Output);
}

void PackageList::WritePackages(Answer& Output) const {
  for (const Package& Next : mPackages) {
    if (Next.Strings) {
      Next.Strings->WritePackage(Output);
    } else {
      Output.WriteBytes(Next.Bytes);
    }
  }
  Output.Write(EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_END, sizeof(EFI_HII_PACKAGE_HEADER)));
}

}  // namespace services
