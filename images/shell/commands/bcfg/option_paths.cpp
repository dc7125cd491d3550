// The device path that a new option gets: that of a file, of a device, or of a driver's image.
#include "base/protocol.h"
#include "shell/commands/bcfg/bcfg.h"
#include "shell/framework/file_list.h"
#include "shell/framework/handle_index.h"
#include "shell/framework/handle_relations.h"
#include "shell/framework/session.h"
#include "uefi/device_path_nodes.h"
#include "uefi/loaded_image.h"

namespace shell::bcfg {
namespace {

Result<DevicePath> CopyOfPath(const Invocation& Call, DevicePathView Path) {
  Result<DevicePath> Copy = CloneDevicePath(Path);
  return Copy ? std::move(Copy) : Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::NoMemory);
}

bool IsController(EFI_HANDLE Handle) {
  return HandleParsingFindRelated(nullptr, Handle, ManagingDrivers) ||
         HandleParsingFindRelated(nullptr, Handle, RelParent) ||
         !OrEmpty(HandleParsingChildControllers(Handle)).empty();
}

Result<DevicePath> BcfgDriverImagePath(EFI_HANDLE DriverHandle) {
  const EFI_LOADED_IMAGE_PROTOCOL& Image = *TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(DriverHandle));
  const DevicePathView Device = TRY(DevicePathOfHandle(Image.DeviceHandle));
  return JoinDevicePaths(Device, TRY(DevicePathView::From(Image.FilePath)));
}

}  // namespace

Result<DevicePath> PathOfFile(const Invocation& Call, ZStringView Pattern) {
  const Result<FileList> Files = ShellLibOpenMatchingFiles(Pattern, OpenMode::Read);
  if (!Files) {
    return Call.Refuse(Msg::CannotOpenFile, Pattern);
  }
  if (Files->Count() > 1) {
    return Call.Refuse(Msg::SeveralFiles, Pattern);
  }
  if (IsError(Files->front().Status())) {
    return Call.Refuse(Msg::FileDidNotOpen, Pattern);
  }
  const ZStringView FullName = Files->front().FullName();
  Result<DevicePath> Path = ShellLibDevicePathOfFile(FullName);
  return Path ? std::move(Path) : Call.Fail(SHELL_UNSUPPORTED, Msg::FileHasNoPath, FullName);
}

// From the partition on, which finds the file wherever the disk is plugged in.
Result<DevicePath> ShortPathOfFile(const Invocation& Call, ZStringView Pattern) {
  const DevicePath Path = TRY(PathOfFile(Call, Pattern));
  for (const DevicePathNode Node : Path) {
    if (Node.Kind() == HARDDRIVE_DEVICE_PATH::Kind) {
      return CopyOfPath(Call, Path.View().StartingAt(Node));
    }
  }
  return Failure(EFI_INVALID_PARAMETER);
}

Result<DevicePath> PathOfHandle(const Invocation& Call, LOAD_OPTION_TYPE Type, UINTN HandleNumber) {
  if (HandleNumber == 0) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const EFI_HANDLE Handle = HandleParsingIndexToHandle(HandleNumber);
  if (Handle == nullptr) {
    return Call.Refuse(Msg::InvalidArgument, u"Handle Number");
  }
  const Result<DevicePathView> OwnPath = DevicePathOfHandle(Handle);
  if (Type == LoadOptionTypeBoot) {
    return OwnPath && IsController(Handle) ? CopyOfPath(Call, *OwnPath)
                                           : Call.Refuse(Msg::HandleHasNoPath, HandleNumber);
  }
  if (OwnPath || IsController(Handle)) {
    return Call.Refuse(Msg::InvalidArgument, u"Handle Number");
  }
  Result<DevicePath> Path = BcfgDriverImagePath(Handle);
  if (StatusOf(Path) == EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::NoMemory);
  }
  return Path ? std::move(Path) : Call.Refuse(Msg::HandleHasNoPath, HandleNumber);
}

}  // namespace shell::bcfg
