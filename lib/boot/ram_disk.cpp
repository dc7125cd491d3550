#include "boot/ram_disk.h"

#include "base/pages.h"
#include "base/protocol.h"
#include "uefi/block_io.h"
#include "uefi/device_path_nodes.h"
#include "uefi/load_file.h"
#include "uefi/ram_disk.h"

namespace {

// The remainder begins with the RAM-disk node.
Result<LocatedDevice> LocateLoaderOfRamDisk(DevicePathView Path) {
  const LocatedDevice Loader = TRY(LocateDevice(EFI_LOAD_FILE_PROTOCOL::Guid, Path));
  if (!Loader.Remainder.FirstNode().Is<MEDIA_RAM_DISK_DEVICE_PATH>()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Loader;
}

}  // namespace

Result<DevicePathView> FindRamDiskOf(EFI_HANDLE LoadFileHandle) {
  for (const EFI_HANDLE Disk : TRY(HandlesWith<EFI_BLOCK_IO_PROTOCOL>())) {
    const DevicePathView Path = OrEmpty(DevicePathOfHandle(Disk));
    if (const auto Loader = LocateLoaderOfRamDisk(Path); Loader && Loader->Handle == LoadFileHandle) {
      return Path;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<DevicePath> BmRamDiskPathOf(DevicePathView FullPath) {
  const DevicePathNode Node = TRY(LocateLoaderOfRamDisk(FullPath)).Remainder.FirstNode();
  return DevicePath::OfNodes({FullPath.NodeBytesBefore(Node), Node.Bytes()});
}

EFI_STATUS BmReleaseRamDisk(DevicePathView RamDiskPath) {
  const auto Disk =
      *TRY(LocateLoaderOfRamDisk(RamDiskPath)).Remainder.FirstNode().As<MEDIA_RAM_DISK_DEVICE_PATH>();
  TRY(TRY(LocateProtocol<EFI_RAM_DISK_PROTOCOL>())->Unregister(RamDiskPath.Raw()));
  if (Disk.EndingAddress < Disk.StartingAddress) {
    return EFI_INVALID_PARAMETER;
  }
  return gBS->FreePages(Disk.StartingAddress, PagesFor(Disk.EndingAddress - Disk.StartingAddress + 1));
}
