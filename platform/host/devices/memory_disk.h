// A block device in memory. It holds only the blocks that were written; the others read as zeros.
// Each read, write and flush counts as a Fault::FileOperation.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/devices/binding.h"
#include "host/devices/owned_path.h"
#include "host/machine.h"
#include "uefi/block_io.h"

namespace host {

struct DiskOptions {
  // Tells disks apart. Their device paths sort by it, after those of all folder volumes.
  UINT16 Index = 0;
  UINT64 Blocks = 64;
  UINT32 BlockSize = 512;
  bool ReadOnly = false;
  bool Removable = false;
  bool IsPartition = false;
};

class MemoryDisk : public Device {
public:
  explicit MemoryDisk(Machine& Owner, const DiskOptions& Options = {}, std::optional<OwnedPath> Path = {});

  EFI_HANDLE Handle() const { return mHandle; }
  const EFI_DEVICE_PATH_PROTOCOL* DevicePath() const { return mPath.Get(); }
  // A test may change the medium, or take it out.
  EFI_BLOCK_IO_MEDIA& Media() { return mMedia; }

  // The contents, by byte offset and past every check.
  std::string Peek(UINT64 Offset, UINTN Size) const;
  void Poke(UINT64 Offset, std::string_view Bytes);

private:
  EFI_STATUS CheckTransfer(UINT32 MediaId, EFI_LBA Lba, UINTN Size, const void* Data);

  EFI_STATUS Reset(BOOLEAN ExtendedVerification);
  EFI_STATUS ReadBlocks(UINT32 MediaId, EFI_LBA Lba, UINTN Size, void* Data);
  EFI_STATUS WriteBlocks(UINT32 MediaId, EFI_LBA Lba, UINTN Size, const void* Data);
  EFI_STATUS FlushBlocks();

  Machine& mMachine;
  OwnedPath mPath;
  EFI_BLOCK_IO_MEDIA mMedia;
  Bound<EFI_BLOCK_IO_PROTOCOL> mProtocol;
  EFI_HANDLE mHandle;
  std::map<EFI_LBA, std::string> mBlocks;
};

}  // namespace host
