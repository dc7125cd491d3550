// A published form set: a handle of its own with a vendor device path and the driver's configuration
// access, and the package list that belongs to that handle.
#pragma once

#include "base/protocol.h"
#include "device_path/device_path.h"
#include "hii/packages.h"

class PublishedFormSet {
public:
  constexpr PublishedFormSet() = default;
  PublishedFormSet(PublishedFormSet&&) = default;
  PublishedFormSet& operator=(PublishedFormSet Other);

  // Access may be null, and must otherwise outlive the form set. The vendor node follows Parent.
  static Result<PublishedFormSet> Publish(const EFI_GUID& VendorGuid,
                                          const EFI_HII_CONFIG_ACCESS_PROTOCOL* Access,
                                          const EFI_GUID& PackageListGuid,
                                          std::initializer_list<ByteSpan> Blobs, DevicePathView Parent = {});

  EFI_HANDLE DriverHandle() const { return mInstalledPath.Handle(); }
  EFI_HII_HANDLE HiiHandle() const { return mPackages.Handle(); }

private:
  DevicePath mPath;
  InstalledProtocol mInstalledPath;
  InstalledProtocol mInstalledAccess;
  HiiPackageList mPackages;
};

// The configuration access members of a form set that stores nothing.
EFI_STATUS ExtractNoConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Request,
                           const CHAR16** Progress, CHAR16** Results);
EFI_STATUS RouteNoConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Configuration,
                         const CHAR16** Progress);
