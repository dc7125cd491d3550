#include "hii/package_view.h"

#include "base/assert.h"
#include "hii/packages.h"

namespace {

// The database tells the size that it needs, and is then asked again.
template <typename T, typename Query>
Result<Vector<T>> FetchArray(Query Ask) {
  UINTN Size = 0;
  const EFI_STATUS Status = Ask(&Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) {
    return Failure(IsError(Status) ? Status : EFI_NOT_FOUND);
  }
  Vector<T> Elements = TRY(Vector<T>::OfSize((Size + sizeof(T) - 1) / sizeof(T)));
  TRY(Ask(&Size, Elements.data()));
  Elements.Truncate(Size / sizeof(T));
  return Elements;
}

Result<Buffer> Export(EFI_HII_HANDLE HiiHandle) {
  return FetchArray<UINT8>([&](UINTN* Size, void* List) {
    return gHiiDatabaseProtocol->ExportPackageLists(gHiiDatabaseProtocol, HiiHandle, Size,
                                                    static_cast<EFI_HII_PACKAGE_LIST_HEADER*>(List));
  });
}

}  // namespace

OpCodeSequence PackageView::OpCodes() const {
  return Type() == EFI_HII_PACKAGE_FORMS ? OrEmpty(OpCodeSequence::Parse(Payload())) : OpCodeSequence();
}

Result<PackageListView> PackageListView::Parse(ByteSpan Bytes) {
  const auto Header = TRY(ReadAt<EFI_HII_PACKAGE_LIST_HEADER>(Bytes));
  ByteReader List(TRY(SliceAt(Bytes, 0, Header.PackageLength)));
  const auto Guid = TRY(List.Peek<EFI_GUID>());
  TRY(List.Skip(sizeof(Header)));
  return PackageListView{Guid, TRY(PackageSequence::Parse(List.Rest()))};
}

Result<Buffer> HiiExportPackageList(EFI_HII_HANDLE HiiHandle) {
  ASSERT(HiiHandle != nullptr);
  return Export(HiiHandle);
}

Result<Buffer> HiiExportAllPackageLists() { return Export(nullptr); }

Result<EFI_GUID> HiiPackageListGuidOfHandle(EFI_HII_HANDLE HiiHandle) {
  const Result<Buffer> List = HiiExportPackageList(HiiHandle);
  ASSERT(StatusOf(List) != EFI_NOT_FOUND);
  TRY(StatusOf(List));
  return ReadAt<EFI_GUID>(*List);
}

Result<Vector<EFI_HII_HANDLE>> HiiCollectPackageListHandles(const EFI_GUID* PackageListGuid) {
  Vector<EFI_HII_HANDLE> All = TRY(FetchArray<EFI_HII_HANDLE>([](UINTN* Size, EFI_HII_HANDLE* Handles) {
    return gHiiDatabaseProtocol->ListPackageLists(gHiiDatabaseProtocol, EFI_HII_PACKAGE_TYPE_ALL, nullptr,
                                                  Size, Handles);
  }));
  if (PackageListGuid == nullptr) {
    return All;
  }
  Vector<EFI_HII_HANDLE> Kept;
  for (const EFI_HII_HANDLE Handle : All) {
    if (TRY(HiiPackageListGuidOfHandle(Handle)) == *PackageListGuid) {
      TRY(Kept.Append(Handle));
    }
  }
  if (Kept.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Kept;
}

Result<Buffer> HiiCollectFormSetOpCodes(EFI_HII_HANDLE HiiHandle) {
  const Buffer Exported = TRY(HiiExportPackageList(HiiHandle));
  const PackageListView List = OrEmpty(PackageListView::Parse(Exported));
  Buffer FormSets;
  for (const PackageView Package : List.Packages) {
    for (const OpCodeView OpCode : Package.OpCodes()) {
      if (OpCode.Code() == EFI_IFR_FORM_SET_OP) {
        TRY(FormSets.AppendAll(OpCode.Bytes()));
        break;
      }
    }
  }
  if (FormSets.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return FormSets;
}
