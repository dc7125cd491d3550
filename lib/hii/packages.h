// The firmware's HII services, and the owner of a package list in its database.
#pragma once

#include <initializer_list>

#include "base/memory.h"
#include "base/services.h"
#include "uefi/hii.h"

extern EFI_HII_STRING_PROTOCOL* gHiiStringProtocol;
extern EFI_HII_DATABASE_PROTOCOL* gHiiDatabaseProtocol;
extern EFI_HII_CONFIG_ROUTING_PROTOCOL* gHiiConfigRoutingProtocol;
extern EFI_HII_FONT_PROTOCOL* gHiiFontProtocol;    // may be null
extern EFI_HII_IMAGE_PROTOCOL* gHiiImageProtocol;  // may be null

EntryRoutine HiiServicesConstructor;

void HiiUnpublishPackages(EFI_HII_HANDLE HiiHandle);

class HiiPackageList {
public:
  constexpr HiiPackageList() = default;
  constexpr explicit HiiPackageList(EFI_HII_HANDLE Handle) : mHandle(Handle) {}
  HiiPackageList(HiiPackageList&& Other) : mHandle(Other.Release()) {}
  HiiPackageList& operator=(HiiPackageList Other) {
    std::swap(mHandle, Other.mHandle);
    return *this;
  }
  ~HiiPackageList() {
    if (mHandle != nullptr) {
      HiiUnpublishPackages(mHandle);
    }
  }

  EFI_HII_HANDLE Handle() const { return mHandle; }
  explicit operator bool() const { return mHandle != nullptr; }

  // Leaves the packages published for good.
  EFI_HII_HANDLE Release() { return std::exchange(mHandle, nullptr); }

private:
  EFI_HII_HANDLE mHandle = nullptr;
};

// A blob is its own size as 32 bits, then whole packages. With no package at all: EFI_INVALID_PARAMETER.
Result<HiiPackageList> HiiPublishPackages(const EFI_GUID& PackageListGuid, EFI_HANDLE DeviceHandle,
                                          std::initializer_list<ByteSpan> Blobs);
