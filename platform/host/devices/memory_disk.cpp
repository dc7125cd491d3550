/*
 * Serves EFI_BLOCK_IO_PROTOCOL from a sparse map of block number to block contents. The protocol's
 * reads and writes pass through CheckTransfer and then use Peek and Poke, which tests also call
 * directly to reach the bytes unchecked. CheckTransfer starts with FlushBlocks, so one place
 * decides whether the medium is present and whether an injected fault fires.
 */
#include "host/devices/memory_disk.h"

#include "base/result.h"

namespace host {
namespace {

constexpr EFI_GUID DiskControllerGuid = "8A47C2E5-0B93-4D61-B7F8-25E9D30C7A16"_guid;

}  // namespace

// Members are built in the order of their declaration: mHandle follows mPath and mProtocol because
// it installs both, the path on a new handle and the protocol on that same one. The protocol
// points at mMedia, so a change made through Media() is visible to programs at once.
MemoryDisk::MemoryDisk(Machine& Owner, const DiskOptions& Options, std::optional<OwnedPath> Path)
    : mMachine(Owner),
      mPath(Path.value_or(NumberedController(DiskControllerGuid, Options.Index))),
      mMedia{.MediaId = 1,
             .RemovableMedia = Options.Removable,
             .MediaPresent = true,
             .LogicalPartition = Options.IsPartition,
             .ReadOnly = Options.ReadOnly,
             .BlockSize = Options.BlockSize,
             .LastBlock = Options.Blocks - 1},
      mProtocol{
          {EFI_BLOCK_IO_PROTOCOL_REVISION, &mMedia, Calls<&MemoryDisk::Reset>, Calls<&MemoryDisk::ReadBlocks>,
           Calls<&MemoryDisk::WriteBlocks>, Calls<&MemoryDisk::FlushBlocks>},
          this},
      mHandle(Owner.Install(Owner.Install(nullptr, *mPath.Get()), mProtocol)) {}

std::string MemoryDisk::Peek(UINT64 Offset, UINTN Size) const {
  std::string Bytes;
  while (Bytes.size() < Size) {
    // A piece stops at the end of its block: with 512-byte blocks, 4 bytes from offset 510 come as
    // 2 from block 0 and 2 from block 1.
    const UINTN Start = Offset % mMedia.BlockSize;
    const UINTN Count = std::min(mMedia.BlockSize - Start, Size - Bytes.size());
    const auto Block = mBlocks.find(Offset / mMedia.BlockSize);
    Bytes += Block != mBlocks.end() ? Block->second.substr(Start, Count) : std::string(Count, '\0');
    Offset += Count;
  }
  return Bytes;
}

void MemoryDisk::Poke(UINT64 Offset, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const UINTN Start = Offset % mMedia.BlockSize;
    // An existing block is left as it is, so a partial write keeps the bytes around it; a new
    // block starts as zeros.
    std::string& Block = mBlocks.try_emplace(Offset / mMedia.BlockSize, mMedia.BlockSize, '\0').first->second;
    const UINTN Count = Bytes.copy(&Block[Start], Block.size() - Start);
    Bytes.remove_prefix(Count);
    Offset += Count;
  }
}

EFI_STATUS MemoryDisk::CheckTransfer(UINT32 MediaId, EFI_LBA Lba, UINTN Size, const void* Data) {
  // Coming first, this reports a missing medium ahead of a stale MediaId.
  TRY(FlushBlocks());
  if (MediaId != mMedia.MediaId) {
    return EFI_MEDIA_CHANGED;
  }
  if (Size % mMedia.BlockSize != 0) {
    return EFI_BAD_BUFFER_SIZE;
  }
  // Lba is compared before the subtraction, which could wrap otherwise. With LastBlock 63 and Lba
  // 62, two blocks pass and three do not.
  if (Data == nullptr || Lba > mMedia.LastBlock || Size / mMedia.BlockSize > mMedia.LastBlock - Lba + 1) {
    return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

EFI_STATUS MemoryDisk::Reset(BOOLEAN) { return EFI_SUCCESS; }

EFI_STATUS MemoryDisk::ReadBlocks(UINT32 MediaId, EFI_LBA Lba, UINTN Size, void* Data) {
  TRY(CheckTransfer(MediaId, Lba, Size, Data));
  Peek(Lba * mMedia.BlockSize, Size).copy(static_cast<char*>(Data), Size);
  return EFI_SUCCESS;
}

EFI_STATUS MemoryDisk::WriteBlocks(UINT32 MediaId, EFI_LBA Lba, UINTN Size, const void* Data) {
  TRY(CheckTransfer(MediaId, Lba, Size, Data));
  // Tested after the transfer's shape, so a malformed write gets the same error on a read-only
  // disk as on a writable one.
  if (mMedia.ReadOnly) {
    return EFI_WRITE_PROTECTED;
  }
  Poke(Lba * mMedia.BlockSize, {static_cast<const char*>(Data), Size});
  return EFI_SUCCESS;
}

EFI_STATUS MemoryDisk::FlushBlocks() {
  if (!mMedia.MediaPresent) {
    return EFI_NO_MEDIA;
  }
  return mMachine.Faults().Fires(Fault::FileOperation) ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

}  // namespace host
