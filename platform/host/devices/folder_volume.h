// A folder as a FAT volume: the only partition of a disk of its own, whose blocks read as zeros.
// Every call on its files but Close counts as a Fault::FileOperation.
#pragma once

#include "host/devices/folder_file.h"
#include "host/devices/memory_disk.h"

namespace host {

struct VolumeOptions {
  // Device paths sort by this number, so the shell calls volumes 0, 1, ... FS0:, FS1:, ...
  UINT16 Index = 0;
  std::u16string Label;
  // In bytes; a file takes whole clusters of 512, a directory none. If absent, what Linux has room for.
  std::optional<UINT64> Capacity;
  // So is the volume of a folder that cannot be written.
  bool ReadOnly = false;
  bool Removable = false;
  // Like the simplest FAT drivers: it refuses to rename or shrink a file, and ignores changes of attributes.
  bool Limited = false;
  // A longer write stops here and still reports success.
  UINTN LongestWrite = ~UINTN{0};
};

class FolderVolume : public Device {
public:
  FolderVolume(Machine& Owner, const std::filesystem::path& Folder, VolumeOptions Options = {});

  EFI_HANDLE Handle() const { return mPartition.Handle(); }
  // The partition's. It is the disk's with one more node.
  const EFI_DEVICE_PATH_PROTOCOL* DevicePath() const { return mPartition.DevicePath(); }

  // ReadOnly, Limited and LongestWrite may be changed at any time.
  VolumeOptions& Options() { return mOptions; }
  // Changes that Linux makes are noticed by themselves, but not within one tick of its clock.
  void Rescan() { mTree.Rescan(); }

private:
  friend class FolderFile;

  EFI_STATUS OpenVolume(EFI_FILE_PROTOCOL** Root);
  EFI_FILE_PROTOCOL* OpenHandle(FolderEntry& Entry, bool IsWritable);
  void CloseHandle(FolderFile& File);

  Machine& mMachine;
  VolumeOptions mOptions;
  FolderTree mTree;
  MemoryDisk& mPartition;
  Bound<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL> mProtocol;
  std::map<const FolderFile*, std::unique_ptr<FolderFile>> mOpenFiles;
};

}  // namespace host
