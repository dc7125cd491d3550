#include "shell/editors/hex/source.h"

#include "base/arithmetic.h"
#include "base/protocol.h"
#include "base/text_builder.h"
#include "shell/commands/debug_common/transfer_room.h"
#include "shell/editors/common/files.h"
#include "shell/framework/session.h"
#include "uefi/block_io.h"
#include "uefi/pci.h"

namespace shell::editor::hex {
namespace {

using debug_common::TransferRoom;

constexpr std::u16string_view ReadDiskFailed = u"Read Disk Failed";

Result<Buffer> LoadFile(Source& From) {
  WholeFile Loaded = TRY(LoadWholeFile(From.Name));
  if (Loaded.Found == WholeFile::Kind::Directory) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  if (Loaded.Found == WholeFile::Kind::Missing) {
    TRY(ProveFileCanBeMade(From.Name));
  }
  From.ReadOnly = Loaded.ReadOnly;
  return std::move(Loaded.Bytes);
}

Result<Buffer> HFileImageRead(Source& From, StatusMessage& Status) {
  Result<Buffer> Bytes = LoadFile(From);
  if (!Bytes) {
    const String Reason = TRY(FormatString(u"Read error on file %s: %r", From.Name, Bytes.error()));
    Status.StatusBarSetStatusString(Reason.View());
  }
  return Bytes;
}

Result<EFI_BLOCK_IO_PROTOCOL*> BlockIoAt(DevicePathView Device) {
  return ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(TRY(LocateDevice(EFI_BLOCK_IO_PROTOCOL::Guid, Device)).Handle);
}

// Nothing, unless all the blocks lie on the medium.
std::optional<UINT64> LengthOfBlocks(const Source& Range, const EFI_BLOCK_IO_MEDIA& Media) {
  if (Range.Offset > Media.LastBlock ||
      (Range.Size != 0 && Range.Size - 1 > Media.LastBlock - Range.Offset)) {
    return std::nullopt;
  }
  return CheckedMultiply(Range.Size, Media.BlockSize);
}

Result<Buffer> ReadBlocks(EFI_BLOCK_IO_PROTOCOL* Disk, EFI_LBA First, UINTN Length) {
  TransferRoom Room = TRY(TransferRoom::Make(Length, Disk->Media->IoAlign));
  if (IsError(Disk->ReadBlocks(Disk, Disk->Media->MediaId, First, Length, Room.Bytes.data()))) {
    return Failure(EFI_LOAD_ERROR);
  }
  return Room.Take();
}

Result<Buffer> HDiskImageRead(const Source& From, StatusMessage& Status) {
  const Result<DevicePathView> Device = ShellLibDevicePathOfMapping(From.Name);
  if (!Device) {
    return Failure(Status.Report(u"Cannot Find Device", EFI_INVALID_PARAMETER));
  }
  const Result<EFI_BLOCK_IO_PROTOCOL*> Disk = BlockIoAt(*Device);
  if (!Disk) {
    return Failure(Status.Report(ReadDiskFailed, Disk.error()));
  }
  const std::optional<UINT64> Length = LengthOfBlocks(From, *(*Disk)->Media);
  if (!Length) {
    return Failure(Status.Report(u"Invalid Offset + Size", EFI_LOAD_ERROR));
  }
  Result<Buffer> Bytes = ReadBlocks(*Disk, From.Offset, *Length);
  if (!Bytes) {
    Status.StatusBarSetStatusString(ReadDiskFailed);
  }
  return Bytes;
}

EFI_STATUS HDiskImageSave(const Source& To, ByteSpan Bytes) {
  EFI_BLOCK_IO_PROTOCOL* Disk = TRY(BlockIoAt(TRY(ShellLibDevicePathOfMapping(To.Name))));
  if (LengthOfBlocks(To, *Disk->Media) != To.Length) {
    return EFI_MEDIA_CHANGED;
  }
  const TransferRoom Room = TRY(TransferRoom::Make(To.Length, Disk->Media->IoAlign));
  CopyBytes(Room.Bytes, Bytes);
  return Disk->WriteBlocks(Disk, Disk->Media->MediaId, To.Offset, To.Length, Room.Bytes.data());
}

Result<Buffer> HMemImageRead(const Source& From, StatusMessage& Status) {
  Result<Buffer> Bytes = Buffer::OfSize(From.Size);
  if (!Bytes) {
    return Failure(Status.Report(u"Read Memory Failed", EFI_OUT_OF_RESOURCES));
  }
  // An empty range reads nothing, and a bridge is right to refuse a transfer into no buffer.
  auto* Bridge = OrEmpty(LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>());
  if (Bridge == nullptr || (!Bytes->empty() && IsError(Bridge->Mem.Read(Bridge, EfiPciWidthUint8, From.Offset,
                                                                        Bytes->size(), Bytes->data())))) {
    return Failure(Status.Report(u"Memory Specified Not Accessible", EFI_LOAD_ERROR));
  }
  return Bytes;
}

EFI_STATUS HMemImageSave(const Source& To, ByteSpan Bytes) {
  auto* Bridge = TRY(LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>());
  if (To.Length == 0) {
    return EFI_SUCCESS;
  }
  Buffer Exact = TRY(Buffer::OfSize(To.Length));
  CopyBytes(Exact, Bytes);
  return Bridge->Mem.Write(Bridge, EfiPciWidthUint8, To.Offset, Exact.size(), Exact.data());
}

}  // namespace

Result<Buffer> ReadSource(Source& From, StatusMessage& Status) {
  Buffer Bytes = TRY(From.IsFile()                           ? HFileImageRead(From, Status)
                     : From.BufferType == FileTypeDiskBuffer ? HDiskImageRead(From, Status)
                                                             : HMemImageRead(From, Status));
  From.Length = Bytes.size();
  return Bytes;
}

EFI_STATUS WriteDevice(const Source& To, ByteSpan Bytes) {
  return To.BufferType == FileTypeDiskBuffer ? HDiskImageSave(To, Bytes) : HMemImageSave(To, Bytes);
}

}  // namespace shell::editor::hex
