// dblk: dumps blocks of the device behind a mapping.
#include "base/protocol.h"
#include "shell/commands/debug/commands.h"
#include "shell/commands/debug_common/transfer_room.h"
#include "shell/framework/hex_dump.h"
#include "shell/framework/session.h"
#include "uefi/block_io.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "dblk.man"
};

using BlockIo = EFI_BLOCK_IO_PROTOCOL;

constexpr UINT64 MostBlocks = 0x10;
constexpr ZStringView ProtocolName = u"BlockIo";

Result<Buffer> ReadBlocks(BlockIo& Disk, EFI_LBA Lba, UINTN Size) {
  auto Room = TRY(debug_common::TransferRoom::Make(Size, Disk.Media->IoAlign));
  TRY(Disk.ReadBlocks(&Disk, Disk.Media->MediaId, Lba, Size, Room.Bytes.data()));
  return Room.Take();
}

SHELL_STATUS DblkDisplayBlocks(const Invocation& Call, BlockIo& Disk, EFI_LBA Lba, UINTN BlockCount) {
  const UINTN Size = Disk.Media->BlockSize * BlockCount;
  if (Size == 0) {
    Call.Print(u"  BlockSize: 0x%08x, BlockCount: 0x%08x\r\n", Disk.Media->BlockSize, BlockCount);
  }
  const Buffer Blocks = Size == 0 ? Buffer() : OrEmpty(ReadBlocks(Disk, Lba, Size));
  if (Blocks.empty()) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::ReadError, ProtocolName);
  }
  Call.Print(Msg::BlockTitle, Lba, Size, &Disk);
  ShellCommandHexDump(2, 0, Blocks);
  return SHELL_SUCCESS;
}

SHELL_STATUS DblkCommandHandler(Invocation& Call) {
  const Result<EFI_LBA> Lba = HexArgumentOr(Call, 1, 0);
  const UINT64 BlockCount = std::min(TRY(HexArgumentOr(Call, 2, 1)), MostBlocks);
  if (BlockCount == 0) {
    return Call.Refuse(Msg::InvalidArgument, Call.Arguments()[2]);
  }
  TRY(StatusOf(Lba));

  const ZStringView Mapping = Call.Arguments()[0];
  const Result<DevicePathView> Path = ShellLibDevicePathOfMapping(Mapping);
  if (!Path) {
    return Call.Refuse(Msg::InvalidArgument, Mapping);
  }
  const Result<LocatedDevice> Device = LocateDevice(BlockIo::Guid, *Path);
  if (StatusOf(Device) == EFI_NOT_FOUND) {
    return Call.Refuse(Msg::MappingLacksProtocol, Mapping, ProtocolName);
  }
  if (!Device) {
    return SHELL_NOT_FOUND;
  }
  const auto Disk =
      OpenedProtocol<BlockIo>::Open(Device->Handle, gImageHandle, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  return Disk ? DblkDisplayBlocks(Call, **Disk, *Lba, BlockCount) : SHELL_NOT_FOUND;
}

}  // namespace

constexpr CommandDescription DblkCommand{
    .Name = u"dblk",
    .Handler = DblkCommandHandler,
    .Help = {Msg::DblkPage, Page},
    .Arguments = Between(1, 3),
};

}  // namespace shell::debug
