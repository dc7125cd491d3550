#include "hii/form_set.h"

#include "uefi/device_path_nodes.h"

// The old form set leaves through Other, so that it is taken down in the reverse order of its making.
PublishedFormSet& PublishedFormSet::operator=(PublishedFormSet Other) {
  std::swap(mPath, Other.mPath);
  std::swap(mInstalledPath, Other.mInstalledPath);
  std::swap(mInstalledAccess, Other.mInstalledAccess);
  std::swap(mPackages, Other.mPackages);
  return *this;
}

Result<PublishedFormSet> PublishedFormSet::Publish(const EFI_GUID& VendorGuid,
                                                   const EFI_HII_CONFIG_ACCESS_PROTOCOL* Access,
                                                   const EFI_GUID& PackageListGuid,
                                                   std::initializer_list<ByteSpan> Blobs,
                                                   DevicePathView Parent) {
  auto Node = MakeDevicePathNode<VENDOR_DEVICE_PATH>();
  Node.Guid = VendorGuid;

  PublishedFormSet Made;
  Made.mPath = TRY(AddDevicePathNode(Parent, BytesOf(Node)));
  Made.mInstalledPath = TRY(InstalledProtocol::Install(nullptr, *Made.mPath.Raw()));
  if (Access != nullptr) {
    Made.mInstalledAccess = TRY(InstalledProtocol::Install(Made.DriverHandle(), *Access));
  }
  Result<HiiPackageList> Packages = HiiPublishPackages(PackageListGuid, Made.DriverHandle(), Blobs);
  if (!Packages) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  Made.mPackages = std::move(*Packages);
  return Made;
}

EFI_STATUS ExtractNoConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Request,
                           const CHAR16** Progress, CHAR16** Results) {
  if (Progress == nullptr || Results == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Request;
  return EFI_NOT_FOUND;
}

EFI_STATUS RouteNoConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Configuration,
                         const CHAR16** Progress) {
  if (Configuration == nullptr || Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Configuration;
  return EFI_NOT_FOUND;
}
