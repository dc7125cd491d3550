// Options for devices that fetch their boot file themselves, such as network cards.
#include "uefi/load_file.h"

#include "base/pages.h"
#include "base/protocol.h"
#include "boot/connect.h"
#include "boot/expansion.h"
#include "boot/ram_disk.h"
#include "uefi/device_path_nodes.h"
#include "uefi/ram_disk.h"

namespace {

// An option may carry addresses of its own, where the device's path has none yet.
bool BmMatchLoadFilePath(DevicePathView First, DevicePathView Second) {
  return std::ranges::equal(First, Second, [](DevicePathNode Left, DevicePathNode Right) {
    const DevicePathKind Kind = Left.Kind();
    const bool IsAddress =
        Kind == IPv4_DEVICE_PATH::Kind || Kind == IPv6_DEVICE_PATH::Kind || Kind == URI_DEVICE_PATH::Kind;
    return IsAddress ? Kind == Right.Kind() : Left == Right;
  });
}

// Loaded is the memory that the device has filled, and should have made a disk of.
Result<BootFile> LoadFromRamDisk(EFI_HANDLE Handle, Pages Loaded) {
  const Result<DevicePathView> Disk = FindRamDiskOf(Handle);
  if (StatusOf(Disk) != EFI_NOT_FOUND) {
    // The disk has the pages now, or may have.
    Ignore(Loaded.Release());
  }
  Result<BootFile> Found = BmLoadFromRemovableMedia(TRY(Disk));
  if (!Found) {
    Ignore(BmReleaseRamDisk(*Disk));
  }
  return Found;
}

Result<BootFile> BmLoadThroughLoadFile(EFI_HANDLE Handle, DevicePathView FilePath) {
  auto* Loader = TRY(ProtocolOn<EFI_LOAD_FILE_PROTOCOL>(Handle));
  UINTN Size = 0;
  const EFI_STATUS Answer = Loader->LoadFile(Loader, FilePath.Raw(), true, &Size, nullptr);
  if (Answer == EFI_WARN_FILE_SYSTEM) {
    // Reserved, so that the operating system finds the disk unharmed.
    Pages Memory = TRY(AllocateReservedMemoryPages(PagesFor(Size)));
    TRY(Loader->LoadFile(Loader, FilePath.Raw(), true, &Size, Memory.Bytes().data()));
    return LoadFromRamDisk(Handle, std::move(Memory));
  }
  if (Answer != EFI_BUFFER_TOO_SMALL) {
    return Failure(EFI_NOT_FOUND);
  }
  Buffer Bytes = TRY(Buffer::OfSize(Size));
  TRY(Loader->LoadFile(Loader, FilePath.Raw(), true, &Size, Bytes.data()));
  Bytes.Truncate(Size);

  // Only now, since loading may put the addresses that it used into the device's path.
  return BootFile{std::move(Bytes), TRY(CloneDevicePath(TRY(DevicePathOfHandle(Handle))))};
}

}  // namespace

Result<BootFile> BmExpandUriShortForm(DevicePathView FilePath) {
  EfiBootManagerConnectEverything();
  return FirstBootFileOf(EFI_LOAD_FILE_PROTOCOL::Guid, [FilePath](EFI_HANDLE Handle, DevicePathView) {
    return BmLoadThroughLoadFile(Handle, FilePath);
  });
}

Result<BootFile> BmExpandLoadFilePath(DevicePathView FilePath) {
  if (const Result<EFI_HANDLE> Device = LocateWholeDevice(EFI_LOAD_FILE_PROTOCOL::Guid, FilePath)) {
    return BmLoadThroughLoadFile(*Device, DevicePathView());
  }
  for (const EFI_HANDLE Handle : TRY(HandlesWith<EFI_LOAD_FILE_PROTOCOL>())) {
    if (const auto Path = DevicePathOfHandle(Handle); Path && BmMatchLoadFilePath(*Path, FilePath)) {
      return BmLoadThroughLoadFile(Handle, FilePath);
    }
  }
  return Failure(EFI_NOT_FOUND);
}
