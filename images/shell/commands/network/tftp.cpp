// tftp: downloads a file from a TFTP server, over the first interface on which that works.
#include "net/address_text.h"
#include "shell/commands/network/commands.h"
#include "shell/commands/network/support.h"
#include "shell/commands/network/tftp_download.h"
#include "shell/commands/network/tftp_messages.h"
#include "shell/framework/file.h"
#include "uefi/managed_network.h"

namespace shell::network {
namespace {

constexpr CHAR8 Page[] = {
#embed "tftp.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-i", ArgSwitchValue}, {u"-l", ArgSwitchValue},
                                       {u"-r", ArgSwitchValue}, {u"-c", ArgSwitchValue},
                                       {u"-t", ArgSwitchValue}, {u"-s", ArgSwitchValue}};

constexpr NumberSwitch LocalPort{.Name = u"-l", .Default = 0};
constexpr NumberSwitch ServerPort{.Name = u"-r", .Default = TftpServerPort};
constexpr NumberSwitch TryCount{.Name = u"-c", .Default = 6};
constexpr NumberSwitch Timeout{.Name = u"-t", .Default = 4, .Least = 1};
constexpr NumberSwitch BlockSize{u"-s", TftpDefaultBlockSize, TftpSmallestBlockSize, TftpLargestBlockSize};

using NicName = ShortText<16>;

struct TftpOrder {
  EFI_MTFTP4_CONFIG_DATA Config;
  RemoteFile Remote;
  ZStringView LocalPath;
};

ZStringView LastNameIn(ZStringView Path) {
  const UINTN Start = Path.find_last_of(u"/\\") + 1;  // 0 if there is none
  return {Path.c_str() + Start, Path.size() - Start};
}

Result<TftpOrder> ReadOrder(const Invocation& Call) {
  const ZStringView Host = Call.Arguments()[0];
  const Result<EFI_IPv4_ADDRESS> Server = NetTextToIp4(Host);
  if (!Server) {
    return Call.Refuse(TftpMsg::InvalidArgument, Host);
  }
  const ZStringView Path = Call.Arguments()[1];
  Result<AsciiString> AsciiPath = NetNarrowText(Path);
  if (StatusOf(AsciiPath) == EFI_INVALID_PARAMETER) {
    return Call.Refuse(TftpMsg::InvalidArgument, Path);
  }
  TftpOrder Order{
      {.UseDefaultSetting = true, .ServerIp = *Server}, {Path}, Call.Argument(2).value_or(LastNameIn(Path))};
  Order.Remote.AsciiPath = TRY(std::move(AsciiPath));
  Order.Config.LocalPort = TRY(LocalPort.Read(Call, TftpMsg::InvalidArgument));
  Order.Config.InitialServerPort = TRY(ServerPort.Read(Call, TftpMsg::InvalidArgument));
  Order.Config.TryCount = TRY(TryCount.Read(Call, TftpMsg::InvalidArgument));
  Order.Config.TimeoutValue = TRY(Timeout.Read(Call, TftpMsg::InvalidArgument));
  Order.Remote.BlockSize = TRY(BlockSize.Read(Call, TftpMsg::InvalidArgument));
  return Order;
}

Result<NicName> TftpGetNicName(EFI_HANDLE Controller, UINTN NicNumber) {
  const auto Mnp = TRY(NetCreateChildAndOpen<EFI_MANAGED_NETWORK_PROTOCOL>(
      Controller, EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL::Guid));
  EFI_SIMPLE_NETWORK_MODE Mode{};
  const EFI_STATUS Status = Mnp.Protocol->GetModeData(Mnp.Protocol.get(), nullptr, &Mode);
  if (IsError(Status) && Status != EFI_NOT_STARTED) {
    return Failure(Status);
  }
  return NicName(Mode.IfType == EthernetIfType ? u"eth%d" : u"unk%d", NicNumber);
}

// An empty file in place of the old one, which goes only once the volume is known to have room for Size
// bytes: EFI_VOLUME_FULL keeps it. A directory is refused by the open.
Result<ShellFile> CreateAfresh(ZStringView Path, UINT64 Size) {
  if (Path.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const bool IsOnDisk = IsOnVolume(Path);
  const bool HasOld = ShellLibPathIsFile(Path) == EFI_SUCCESS;
  if (HasOld && IsOnDisk) {
    const ShellFile Old = TRY(ShellLibOpenByName(Path, OpenMode::Read));
    if (!HasRoomFor(Old.VolumeInfo(), Size, OrEmpty(Old.Size()))) {
      return Failure(EFI_VOLUME_FULL);
    }
  }
  if (HasOld && ShellLibDeleteByName(Path) != EFI_SUCCESS) {
    return Failure(EFI_ACCESS_DENIED);
  }
  Result<ShellFile> Made = ShellLibOpenByName(Path, OpenMode::Create);
  if (!Made) {
    // An open that fails after it has made the file leaves an empty one; no file was there before it.
    if (ShellLibPathIsFile(Path) == EFI_SUCCESS) {
      Ignore(ShellLibDeleteByName(Path));
    }
    return Failure(Made.error());
  }
  ShellFile File = std::move(*Made);
  if (!IsOnDisk) {
    return File;
  }
  const Result<UINT64> Left = File.Size();
  // Whatever kept the old file, its tail must not end up behind the new data.
  if (Left && *Left != 0) {
    return Failure(EFI_ACCESS_DENIED);
  }
  if (!Left || (!HasOld && !HasRoomFor(File.VolumeInfo(), Size, 0))) {
    Ignore(File.Delete());
    return Failure(Left ? EFI_VOLUME_FULL : Left.error());
  }
  return File;
}

// A file that could not be written whole is not left behind.
EFI_STATUS Store(const Invocation& Call, ZStringView Path, ByteSpan Data) {
  Result<ShellFile> File = CreateAfresh(Path, Data.size());
  if (StatusOf(File) == EFI_VOLUME_FULL) {
    Call.Print(TftpMsg::WriteFailed, Path, File.error());
    return File.error();
  }
  if (!File) {
    return Call.Fail(SHELL_NOT_FOUND, TftpMsg::CannotOpenFile, Path);
  }
  const EFI_STATUS Written = File->WriteExactly(Data);
  const EFI_STATUS Status = IsError(Written) ? Written : File->Close();
  if (IsError(Status)) {
    Call.Print(TftpMsg::WriteFailed, Path, Status);
    Ignore(IsError(Written) ? File->Delete() : ShellLibDeleteByName(Path));
  }
  return Status;
}

// Says which step fails. The local file is touched only when the whole remote one has arrived.
EFI_STATUS Fetch(Invocation& Call, const TftpOrder& Order, EFI_HANDLE Controller, ZStringView Name) {
  // After a break, the child has been reset, so that whatever failed then was cut short.
  const auto Report = [&](StringId Step, EFI_STATUS Status, auto... Path) {
    Status = Call.BreakRequested() ? EFI_ABORTED : Status;
    Call.Print(Step, Path..., Name, Status);
    return Status;
  };
  const auto Child =
      NetCreateChildAndOpen<EFI_MTFTP4_PROTOCOL>(Controller, EFI_MTFTP4_SERVICE_BINDING_PROTOCOL::Guid);
  if (!Child) {
    return Report(TftpMsg::OpenFailed, Child.error());
  }
  EFI_MTFTP4_PROTOCOL& Mtftp4 = *Child->Protocol;
  if (const EFI_STATUS Status = Mtftp4.Configure(&Mtftp4, &Order.Config); IsError(Status)) {
    return Report(TftpMsg::ConfigureFailed, Status);
  }
  TftpBreakWatch Watch(Call, Mtftp4);
  if (const EFI_STATUS Status = Watch.Start(); IsError(Status)) {
    return Report(TftpMsg::ConfigureFailed, Status);
  }
  const Result<UINTN> Size = TftpGetFileSize(Mtftp4, Order.Remote);
  if (!Size) {
    return Report(TftpMsg::SizeFailed, Size.error(), Order.Remote.Path);
  }
  const Result<DownloadedFile> File = TftpDownloadFile(Call, Mtftp4, Order.Remote, *Size);
  if (!File) {
    return Report(TftpMsg::DownloadFailed, File.error(), Order.Remote.Path);
  }
  return Store(Call, Order.LocalPath, File->Data);
}

SHELL_STATUS TftpCommandHandler(Invocation& Call) {
  const TftpOrder Order = TRY(ReadOrder(Call));
  const Vector<EFI_HANDLE> Controllers = OrEmpty(HandlesWith<EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL>());
  if (Controllers.empty()) {
    Call.Print(TftpMsg::NoInterface);
    return SHELL_NOT_FOUND;
  }
  const std::optional<ZStringView> Wanted = Call.Value(u"-i");
  bool WasFound = false;
  for (UINTN Index = 0; Index < Controllers.size(); ++Index) {
    const Result<NicName> Name = TftpGetNicName(Controllers[Index], Index);
    if (!Name) {
      Call.Print(TftpMsg::NameFailed, Index, Name.error());
    } else if (!Wanted || *Wanted == Name->View()) {
      WasFound = true;
      if (!IsError(Fetch(Call, Order, Controllers[Index], *Name))) {
        return SHELL_SUCCESS;
      }
      // After Ctrl-C no other interface starts the download again.
      TRY(Call.CheckBreak());
    }
  }
  if (Wanted && !WasFound) {
    Call.Print(TftpMsg::InterfaceNotFound, *Wanted);
  }
  return SHELL_NOT_FOUND;
}

}  // namespace

constexpr CommandDescription TftpCommand{
    .Name = u"tftp",
    .Handler = TftpCommandHandler,
    .Help = {TftpMsg::TftpPage, Page},
    .Switches = Switches,
    .Arguments = Between(2, 3),
};

}  // namespace shell::network
