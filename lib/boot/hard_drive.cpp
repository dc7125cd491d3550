// Options that begin with a partition's signature, on whatever disk that may be.
#include "boot/connect.h"
#include "boot/expansion.h"
#include "boot/instances.h"
#include "boot/variable_report.h"
#include "uefi/block_io.h"
#include "uefi/device_path_nodes.h"

namespace {

constexpr ZStringView CacheVariable = u"HDDP";
constexpr UINTN MostCachedPaths = 12;

// The start and the size do not count, so a partition may be moved and resized.
bool BmMatchHardDriveNode(DevicePathView Path, const HARDDRIVE_DEVICE_PATH& Wanted) {
  const auto Found = Path.Find<HARDDRIVE_DEVICE_PATH>();
  return Found && Found->PartitionNumber == Wanted.PartitionNumber && Found->MBRType == Wanted.MBRType &&
         Found->SignatureType == Wanted.SignatureType && Found->Signature == Wanted.Signature;
}

DeviceInstances ReadCache() {
  Result<DeviceInstances> Cache = ReadInstanceVariable(CacheVariable, gHddpVariableGuid);
  if (StatusOf(Cache) == EFI_UNSUPPORTED) {
    Ignore(DeleteVariable(CacheVariable, gHddpVariableGuid));
  }
  return OrEmpty(std::move(Cache));
}

EFI_STATUS BmCacheHardDrivePath(DeviceInstances& Cache, DevicePathView Partition) {
  // Partition may be one of the instances that go.
  DevicePath Latest = TRY(CloneDevicePath(Partition));
  if (BmMatchDevicePathInstance(Cache, Latest)) {
    BmDropMatchingInstances(Cache, Latest);
  }
  TRY(Cache.Insert(0, std::move(Latest)));
  Cache.Truncate(MostCachedPaths);
  return WriteInstanceVariable(CacheVariable, gHddpVariableGuid, FirmwareOnlyVariable, Cache);
}

}  // namespace

Result<BootFile> BmExpandHardDriveShortForm(const Expansion& Current) {
  const auto Wanted = Current.Path().FirstNode().As<HARDDRIVE_DEVICE_PATH>();
  if (!Wanted) {
    return Failure(EFI_NOT_FOUND);
  }
  const DevicePathView Rest = Current.Path().After(Current.Path().FirstNode());

  // The cache spares connecting every device.
  DeviceInstances Cache = ReadCache();
  for (const DevicePath& Partition : Cache) {
    if (!BmMatchHardDriveNode(Partition, *Wanted) || !BmConnectDevicePath(Partition)) {
      continue;
    }
    if (Result<BootFile> Found = Current.Follow(Partition, Rest)) {
      if (&Partition != &Cache.front()) {
        Ignore(BmCacheHardDrivePath(Cache, Partition));
      }
      return Found;
    }
  }

  EfiBootManagerConnectEverything();
  return FirstBootFileOf(EFI_BLOCK_IO_PROTOCOL::Guid,
                         [&](EFI_HANDLE, DevicePathView Partition) -> Result<BootFile> {
                           if (!BmMatchHardDriveNode(Partition, *Wanted)) {
                             return Failure(EFI_NOT_FOUND);
                           }
                           BootFile Found = TRY(Current.Follow(Partition, Rest));
                           Ignore(BmCacheHardDrivePath(Cache, Partition));
                           return Found;
                         });
}
