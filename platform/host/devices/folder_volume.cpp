#include "host/devices/folder_volume.h"

#include <cstring>

#include "host/devices/fat_rules.h"
#include "host/devices/utf8.h"

namespace host {
namespace {

constexpr EFI_GUID FolderControllerGuid = "3D1E6A70-52C4-4B8F-9E07-6F0B1C5A24D9"_guid;
constexpr UINT64 PartitionStart = 2048;
constexpr UINT32 FirstDiskSignature = 0x4B530000;

MemoryDisk& AttachDiskAndPartition(Machine& Owner, const VolumeOptions& Options, UINT64 Size) {
  const UINT64 Blocks = std::max<UINT64>(Size / FatClusterSize, 1);
  DiskOptions Disk{.Blocks = PartitionStart + Blocks, .ReadOnly = true, .Removable = Options.Removable};
  OwnedPath Path = NumberedController(FolderControllerGuid, Options.Index);
  Owner.Attach<MemoryDisk>(Disk, Path);

  HARDDRIVE_DEVICE_PATH Partition{.PartitionNumber = 1,
                                  .PartitionStart = PartitionStart,
                                  .PartitionSize = Blocks,
                                  .MBRType = MBR_TYPE_PCAT,
                                  .SignatureType = SIGNATURE_TYPE_MBR};
  const UINT32 Signature = FirstDiskSignature + Options.Index;
  std::memcpy(&Partition.Signature, &Signature, sizeof(Signature));
  Disk.Blocks = Blocks;
  Disk.IsPartition = true;
  return Owner.Attach<MemoryDisk>(Disk, Path.Append(Partition));
}

std::string PathOf(const FolderEntry& Entry) {
  if (Entry.Parent == nullptr) {
    return "\\";
  }
  return PathOf(*Entry.Parent) + ToUtf8(Entry.Name) + (Entry.IsDirectory() ? "\\" : "");
}

}  // namespace

FolderVolume::FolderVolume(Machine& Owner, const std::filesystem::path& Folder, VolumeOptions Options)
    : mMachine(Owner),
      mOptions(std::move(Options)),
      mTree(Folder, mOptions.Capacity),
      mPartition(AttachDiskAndPartition(Owner, mOptions, mTree.Space().Size)),
      mProtocol{{EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_REVISION, Calls<&FolderVolume::OpenVolume>}, this} {
  // A folder that cannot be written is a write-protected medium, not one whose every change is refused.
  mOptions.ReadOnly = mOptions.ReadOnly || !mTree.IsWritable();
  Owner.Install(Handle(), mProtocol);
}

EFI_STATUS FolderVolume::OpenVolume(EFI_FILE_PROTOCOL** Root) {
  if (Root == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (mMachine.Faults().Fires(Fault::FileOperation)) {
    return EFI_DEVICE_ERROR;
  }
  *Root = OpenHandle(mTree.Root(), true);
  return EFI_SUCCESS;
}

EFI_FILE_PROTOCOL* FolderVolume::OpenHandle(FolderEntry& Entry, bool IsWritable) {
  auto File = std::make_unique<FolderFile>(*this, Entry, IsWritable);
  EFI_FILE_PROTOCOL* Protocol = File->Protocol();
  mOpenFiles.emplace(File.get(), std::move(File));
  mMachine.Hold(Protocol, "open file " + PathOf(Entry));
  return Protocol;
}

void FolderVolume::CloseHandle(FolderFile& File) {
  mMachine.Release(File.Protocol());
  mOpenFiles.erase(&File);
}

}  // namespace host
