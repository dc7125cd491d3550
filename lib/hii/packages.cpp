#include "hii/packages.h"

#include "base/assert.h"
#include "base/protocol.h"

constinit EFI_HII_STRING_PROTOCOL* gHiiStringProtocol = nullptr;
constinit EFI_HII_DATABASE_PROTOCOL* gHiiDatabaseProtocol = nullptr;
constinit EFI_HII_CONFIG_ROUTING_PROTOCOL* gHiiConfigRoutingProtocol = nullptr;
constinit EFI_HII_FONT_PROTOCOL* gHiiFontProtocol = nullptr;
constinit EFI_HII_IMAGE_PROTOCOL* gHiiImageProtocol = nullptr;

namespace {

template <typename T>
EFI_STATUS Bind(T*& Global) {
  const Result<T*> Located = LocateProtocol<T>();
  Global = Located.value_or(nullptr);
  return StatusOf(Located);
}

ByteSpan PackagesIn(ByteSpan Blob) {
  return Blob.first(LoadUnaligned32(Blob.data())).subspan(sizeof(UINT32));
}

}  // namespace

EFI_STATUS HiiServicesConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  ASSERT_EFI_ERROR(Bind(gHiiStringProtocol));
  ASSERT_EFI_ERROR(Bind(gHiiDatabaseProtocol));
  ASSERT_EFI_ERROR(Bind(gHiiConfigRoutingProtocol));
  Ignore(Bind(gHiiFontProtocol));
  Ignore(Bind(gHiiImageProtocol));
  return EFI_SUCCESS;
}

Result<HiiPackageList> HiiPublishPackages(const EFI_GUID& PackageListGuid, EFI_HANDLE DeviceHandle,
                                          std::initializer_list<ByteSpan> Blobs) {
  UINTN PackagesSize = 0;
  for (const ByteSpan Blob : Blobs) {
    PackagesSize += PackagesIn(Blob).size();
  }
  if (PackagesSize == 0) {
    return Failure(EFI_INVALID_PARAMETER);
  }

  constexpr auto End = EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_END, sizeof(EFI_HII_PACKAGE_HEADER));
  const EFI_HII_PACKAGE_LIST_HEADER Header{
      PackageListGuid, static_cast<UINT32>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + PackagesSize + sizeof(End))};
  Buffer Bytes;
  TRY(Bytes.Reserve(Header.PackageLength));
  TRY(Bytes.AppendAll(BytesOf(Header)));
  for (const ByteSpan Blob : Blobs) {
    TRY(Bytes.AppendAll(PackagesIn(Blob)));
  }
  TRY(Bytes.AppendAll(BytesOf(End)));

  EFI_HII_HANDLE Handle = nullptr;
  const auto* Built = reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(Bytes.data());
  TRY(gHiiDatabaseProtocol->NewPackageList(gHiiDatabaseProtocol, Built, DeviceHandle, &Handle));
  return HiiPackageList(Handle);
}

void HiiUnpublishPackages(EFI_HII_HANDLE HiiHandle) {
  ASSERT(HiiHandle != nullptr);
  ASSERT_EFI_ERROR(gHiiDatabaseProtocol->RemovePackageList(gHiiDatabaseProtocol, HiiHandle));
}
