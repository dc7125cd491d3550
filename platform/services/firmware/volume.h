// A read-only firmware volume in pool memory. Its files come into being with their first section.
#pragma once

#include "base/protocol.h"
#include "base/scope.h"
#include "device_path/device_path.h"
#include "uefi/firmware_volume.h"

namespace services {

class FirmwareVolume : Pinned {
public:
  FirmwareVolume();

  EFI_STATUS AddSection(const EFI_GUID& File, EFI_SECTION_TYPE Type, Buffer Contents);
  bool HasFile(const EFI_GUID& File) const;

  // Puts the volume on a new handle, until it is destroyed. No two volumes may have the same name.
  EFI_STATUS Install(const EFI_GUID& Name);
  EFI_HANDLE Handle() const { return mInstalledPath.Handle(); }

  // Loads the file's PE32 section, as an image whose device is this volume.
  Result<EFI_HANDLE> LoadImage(const EFI_GUID& File);

private:
  struct Section {
    EFI_GUID File;
    EFI_SECTION_TYPE Type;
    Buffer Contents;
  };

  Result<ByteSpan> Find(const EFI_GUID& File, EFI_SECTION_TYPE Type, UINTN Instance) const;
  Result<Buffer> WholeFile(const EFI_GUID& File) const;

  static std::remove_pointer_t<decltype(EFI_FIRMWARE_VOLUME2_PROTOCOL::ReadFile)> ReadFile;
  static std::remove_pointer_t<decltype(EFI_FIRMWARE_VOLUME2_PROTOCOL::ReadSection)> ReadSection;

  EFI_FIRMWARE_VOLUME2_PROTOCOL mProtocol;
  Vector<Section> mSections;
  Vector<DevicePath> mImagePaths;
  DevicePath mPath;
  InstalledProtocol mInstalledPath;
  InstalledProtocol mInstalledProtocol;
};

}  // namespace services
