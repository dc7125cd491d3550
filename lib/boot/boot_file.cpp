#include "boot/boot_file.h"

#include "boot/connect.h"
#include "boot/expansion.h"
#include "boot/media.h"
#include "boot/usb_device.h"
#include "device_path/file_loader.h"
#include "firmware/section.h"
#include "uefi/device_path_nodes.h"
#include "uefi/file_system.h"

namespace {

constexpr std::u16string_view DefaultBootFile = u"\\EFI\\BOOT\\BOOTAA64.EFI";

// A sound path needs two steps at most: to a partition, and through a USB node on the way there.
constexpr UINTN MostExpansions = 4;

constexpr const EFI_GUID& FileSystem = EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid;
constexpr const EFI_GUID& FirmwareVolume = EFI_FIRMWARE_VOLUME2_PROTOCOL::Guid;

Result<BootFile> ReadDefaultFile(EFI_HANDLE Volume) {
  const DevicePath Path = TRY(BuildFileDevicePath(Volume, DefaultBootFile));
  return ReadBootFile(Path);
}

// A read is how the firmware notices that the medium was changed.
EFI_STATUS ProbeMedium(EFI_HANDLE Device) {
  auto* Disk = TRY(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(Device));
  Buffer Block = TRY(Buffer::OfSize(Disk->Media->BlockSize));
  return Disk->ReadBlocks(Disk, Disk->Media->MediaId, 0, Block.size(), Block.data());
}

Result<BootFile> BmExpandFilePathShortForm(DevicePathView FilePath) {
  EfiBootManagerConnectEverything();
  for (const MediumKind Medium : {MediumKind::Removable, MediumKind::Fixed, MediumKind::None}) {
    auto Found =
        FirstBootFileOf(FileSystem, [&](EFI_HANDLE Volume, DevicePathView Device) -> Result<BootFile> {
          if (MediumKindOf(Volume) != Medium) {
            return Failure(EFI_NOT_FOUND);
          }
          const DevicePath FullPath = TRY(JoinDevicePaths(Device, FilePath));
          return ReadBootFile(FullPath);
        });
    if (Found) {
      return Found;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<BootFile> BmExpandUsbShortForm(const Expansion& Current, DevicePathNode UsbNode) {
  const DevicePath Parent = TRY(DevicePath::OfNodes({Current.Path().NodeBytesBefore(UsbNode)}));
  return FirstBootFileOf(EFI_USB_IO_PROTOCOL::Guid,
                         [&](EFI_HANDLE Handle, DevicePathView Path) -> Result<BootFile> {
                           if (Path.StartsWith(Parent)) {
                             const UsbDevice Device = TRY(UsbDevice::On(Handle));
                             if (Device.BmMatchUsbClassNode(UsbNode) || Device.BmMatchUsbWwidNode(UsbNode)) {
                               return Current.Follow(Path, Current.Path().After(UsbNode));
                             }
                           }
                           return Failure(EFI_NOT_FOUND);
                         });
}

Result<BootFile> LoadFromUsb(const Expansion& Current, DevicePathNode UsbNode) {
  Result<BootFile> Found = BmExpandUsbShortForm(Current, UsbNode);
  if (Found || !IsUsbShortFormNode(Current.Path().FirstNode())) {
    return Found;
  }
  Ignore(BmConnectUsbShortForm(Current.Path()));
  return BmExpandUsbShortForm(Current, UsbNode);
}

bool IsFirmwareVolumeFilePath(DevicePathView Path) {
  const DevicePathView File = Path.After(Path.FirstNode());
  return LocateDevice(FirmwareVolume, Path) ||
         (Path.FirstNode().Kind() == MEMMAP_DEVICE_PATH::Kind &&
          File.FirstNode().Kind() == MEDIA_FW_VOL_FILEPATH_DEVICE_PATH::Kind &&
          File.After(File.FirstNode()).empty());
}

// A volume that was named by its address may have moved with an update of the firmware.
Result<BootFile> BmLoadFromFirmwareVolume(const Expansion& Current) {
  if (LocateDevice(FirmwareVolume, Current.Path())) {
    return ReadBootFile(Current.Path());
  }
  const DevicePathView File = Current.Path().After(Current.Path().FirstNode());
  const EFI_HANDLE Own = GetImageDeviceHandle(gImageHandle);
  if (const Result<DevicePathView> OwnPath = DevicePathOfHandle(Own)) {
    if (Result<BootFile> Found = Current.Follow(*OwnPath, File)) {
      return Found;
    }
  }
  return FirstBootFileOf(FirmwareVolume, [&](EFI_HANDLE Volume, DevicePathView Path) -> Result<BootFile> {
    if (Volume == Own) {
      return Failure(EFI_NOT_FOUND);
    }
    return Current.Follow(Path, File);
  });
}

Result<BootFile> Expand(const Expansion& Current) {
  const DevicePathView Path = Current.Path();
  Ignore(BmConnectDevicePath(Path));
  if (LocateWholeDevice(FileSystem, Path) || LocateWholeDevice(EFI_BLOCK_IO_PROTOCOL::Guid, Path)) {
    return BmLoadFromRemovableMedia(Path);
  }

  const DevicePathKind First = Path.FirstNode().Kind();
  if (First == HARDDRIVE_DEVICE_PATH::Kind) {
    return BmExpandHardDriveShortForm(Current);
  }
  if (First == FILEPATH_DEVICE_PATH::Kind) {
    return BmExpandFilePathShortForm(Path);
  }
  if (First == URI_DEVICE_PATH::Kind) {
    return BmExpandUriShortForm(Path);
  }
  for (const DevicePathNode Node : Path) {
    if (IsUsbShortFormNode(Node)) {
      return LoadFromUsb(Current, Node);
    }
  }

  if (IsFirmwareVolumeFilePath(Path)) {
    return BmLoadFromFirmwareVolume(Current);
  }
  return LocateDevice(FileSystem, Path) ? ReadBootFile(Path) : BmExpandLoadFilePath(Path);
}

}  // namespace

Result<BootFile> Expansion::Follow(DevicePathView Device, DevicePathView Rest) const {
  const DevicePath Next = TRY(JoinDevicePaths(Device, Rest));
  UINTN Depth = 0;
  for (const Expansion* Step = this; Step != nullptr; Step = Step->mOuter) {
    if (Next == Step->mPath || ++Depth == MostExpansions) {
      return Failure(EFI_NOT_FOUND);
    }
  }
  return Expand(Expansion(Next, this));
}

Result<BootFile> FirstBootFileOf(const EFI_GUID& Protocol,
                                 FunctionRef<Result<BootFile>(EFI_HANDLE, DevicePathView)> Try) {
  for (const EFI_HANDLE Handle : OrEmpty(HandlesWith(Protocol))) {
    if (const Result<DevicePathView> Path = DevicePathOfHandle(Handle)) {
      if (Result<BootFile> Found = Try(Handle, *Path)) {
        return Found;
      }
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<BootFile> BmLoadOptionImage(DevicePathView FilePath) { return Expand(Expansion(FilePath)); }

Result<BootFile> ReadBootFile(DevicePathView FullPath) {
  Buffer Bytes = TRY(ReadFileBufferByDevicePath(true, FullPath)).Bytes;
  return BootFile{std::move(Bytes), TRY(CloneDevicePath(FullPath))};
}

Result<BootFile> BmLoadFromRemovableMedia(DevicePathView Medium) {
  if (const Result<EFI_HANDLE> Volume = LocateWholeDevice(FileSystem, Medium)) {
    return ReadDefaultFile(*Volume);
  }
  const EFI_HANDLE Disk = TRY(LocateDevice(EFI_BLOCK_IO_PROTOCOL::Guid, Medium)).Handle;

  // Medium may be the handle's own path, which need not outlive a change of the medium.
  const DevicePath Prefix = TRY(CloneDevicePath(Medium));
  Ignore(gBS->ConnectController(Disk, nullptr, nullptr, true));
  Ignore(ProbeMedium(Disk));
  return FirstBootFileOf(FileSystem, [&](EFI_HANDLE Volume, DevicePathView Path) -> Result<BootFile> {
    if (!Path.StartsWith(Prefix)) {
      return Failure(EFI_NOT_FOUND);
    }
    return ReadDefaultFile(Volume);
  });
}

Result<EFI_HANDLE> LocateWholeDevice(const EFI_GUID& Protocol, DevicePathView Path) {
  const auto [Handle, Remainder] = TRY(LocateDevice(Protocol, Path));
  if (!Remainder.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Handle;
}
