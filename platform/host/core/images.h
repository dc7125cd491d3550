// Loading, starting and unloading images.
#pragma once

#include <map>
#include <memory>

#include "host/core/image_source.h"
#include "host/core/native_code.h"
#include "host/core/pe_file.h"
#include "uefi/loaded_image.h"

namespace host {

class Images {
public:
  Images(Memory& Pool, Events& AllEvents, Protocols& Database, EFI_SYSTEM_TABLE& Table);

  EFI_STATUS LoadImage(BOOLEAN BootPolicy, EFI_HANDLE Parent, const EFI_DEVICE_PATH_PROTOCOL* Path,
                       const void* Bytes, UINTN Size, EFI_HANDLE* Handle);
  EFI_STATUS StartImage(EFI_HANDLE Handle, UINTN* ExitDataSize, CHAR16** ExitData);
  EFI_STATUS Exit(EFI_HANDLE Handle, EFI_STATUS Status, UINTN ExitDataSize, CHAR16* ExitData);
  EFI_STATUS UnloadImage(EFI_HANDLE Handle);

  // Also the device of the images that are built into the firmware.
  EFI_HANDLE Firmware() const { return mFirmware; }
  // The writable data of every loaded image.
  std::vector<std::span<UINTN>> Globals() const;

private:
  struct Image {
    EFI_LOADED_IMAGE_PROTOCOL Protocol;
    std::vector<UINT8> WholePath;
    NativeCode::Lease Code;
    bool IsStarted = false;
    bool IsRunning = false;
  };

  // What Exit throws to StartImage.
  struct Ending {
    EFI_STATUS Status;
    UINTN DataSize = 0;
    CHAR16* Data = nullptr;
  };

  Result<EFI_HANDLE> Load(EFI_HANDLE Parent, const EFI_DEVICE_PATH_PROTOCOL* Path, const ImageSource& Source);
  Ending Run(EFI_HANDLE Handle, Image& Loaded);
  void Discard(EFI_HANDLE Handle);
  Image* Find(EFI_HANDLE Handle);

  Memory& mMemory;
  Events& mEvents;
  Protocols& mDatabase;
  EFI_SYSTEM_TABLE& mSystemTable;
  std::map<EFI_HANDLE, std::unique_ptr<Image>> mImages;
  EFI_HANDLE mFirmware;
  EFI_HANDLE mInnermost = nullptr;
};

}  // namespace host
