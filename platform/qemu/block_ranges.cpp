#include "qemu/block_ranges.h"

#include <optional>
#include <utility>

#include "base/arithmetic.h"
#include "base/protocol.h"
#include "base/vector.h"
#include "uefi/block_io.h"

namespace qemu {
namespace {

// U-Boot gives every block device the same members.
constinit decltype(EFI_BLOCK_IO_PROTOCOL::ReadBlocks) gReadBlocks = nullptr;
constinit decltype(EFI_BLOCK_IO_PROTOCOL::WriteBlocks) gWriteBlocks = nullptr;

// What is wrong with a transfer in any other way, U-Boot refuses itself.
bool RunsPastLastBlock(const EFI_BLOCK_IO_PROTOCOL* This, UINT32 MediaId, EFI_LBA Lba, UINTN Size) {
  if (This == nullptr || This->Media == nullptr) {
    return false;
  }
  const EFI_BLOCK_IO_MEDIA& Medium = *This->Media;
  if (MediaId != Medium.MediaId || Medium.BlockSize == 0 || Size == 0) {
    return false;
  }
  const std::optional<UINT64> Last = CheckedAdd(Lba, DivideRoundingUp(Size, Medium.BlockSize) - 1);
  return !Last || *Last > Medium.LastBlock;
}

EFI_STATUS ReadBlocks(EFI_BLOCK_IO_PROTOCOL* This, UINT32 MediaId, EFI_LBA Lba, UINTN Size, void* Data) {
  if (RunsPastLastBlock(This, MediaId, Lba, Size)) {
    return EFI_INVALID_PARAMETER;
  }
  return gReadBlocks(This, MediaId, Lba, Size, Data);
}

EFI_STATUS WriteBlocks(EFI_BLOCK_IO_PROTOCOL* This, UINT32 MediaId, EFI_LBA Lba, UINTN Size,
                       const void* Data) {
  if (RunsPastLastBlock(This, MediaId, Lba, Size)) {
    return EFI_INVALID_PARAMETER;
  }
  return gWriteBlocks(This, MediaId, Lba, Size, Data);
}

}  // namespace

EFI_STATUS GuardBlockRanges() {
  Result<Vector<EFI_HANDLE>> Devices = HandlesWith<EFI_BLOCK_IO_PROTOCOL>();
  if (StatusOf(Devices) == EFI_NOT_FOUND) {
    return EFI_SUCCESS;
  }
  for (const EFI_HANDLE Handle : TRY(std::move(Devices))) {
    auto* Device = TRY(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(Handle));
    if (gReadBlocks == nullptr) {
      gReadBlocks = Device->ReadBlocks;
      gWriteBlocks = Device->WriteBlocks;
    }
    if (Device->ReadBlocks == gReadBlocks && Device->WriteBlocks == gWriteBlocks) {
      Device->ReadBlocks = ReadBlocks;
      Device->WriteBlocks = WriteBlocks;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace qemu
