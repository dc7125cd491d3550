#include "shell/core/protocol/paths.h"

#include "base/text.h"
#include "shell/core/environment.h"
#include "shell/core/protocol/mappings.h"
#include "shell/core/shell_info.h"
#include "uefi/device_path_nodes.h"

namespace shell {
namespace {

Result<CHAR16*> ReleasedFilePath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return TRY(FilePathOf(TRY(DevicePathView::From(Path)))).Release();
}

}  // namespace

Result<LocatedDevice> VolumeOf(DevicePathView Path) {
  const Result<LocatedDevice> Volume = LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Path);
  return Volume ? Volume : Failure(EFI_NOT_FOUND);
}

Result<MAP_LIST_ITEM*> MappingIn(std::u16string_view Path) {
  const String Name = TRY(String::Copy(MappingOf(Path)));
  MAP_LIST_ITEM* Mapping = ShellCommandFindMapping(Name);
  if (Mapping == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return Mapping;
}

ZStringView StoredCurrentDirectory() {
  const ENV_VAR_ENTRY* Cwd = EnvFindVariable(u"cwd");
  return Cwd == nullptr ? ZStringView() : Cwd->Value.View();
}

Result<String> AbsolutePath(std::u16string_view Path, ZStringView CurrentDirectory) {
  if (!MappingOf(Path).empty()) {
    return String::Copy(Path);
  }
  const std::u16string_view Mapping = MappingOf(CurrentDirectory);
  if (Mapping.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Path.starts_with(PathSeparator) ? String::Join({Mapping, Path})
                                         : String::Join({CurrentDirectory, u"\\", Path});
}

Result<DevicePath> DevicePathOfFile(std::u16string_view Path) {
  const String Whole = TRY(AbsolutePath(Path, StoredCurrentDirectory()));
  const EFI_HANDLE Volume = TRY(VolumeOf(TRY(MappingIn(Whole))->DevicePath)).Handle;
  const std::u16string_view OnVolume = Whole.View().After(MappingOf(Whole).size());
  return BuildFileDevicePath(Volume, OnVolume.empty() ? u"\\" : OnVolume);
}

Result<String> FilePathOf(DevicePathView Path) {
  const LocatedDevice Volume = TRY(VolumeOf(Path));
  const Owned<MAP_LIST_ITEM>* Mapping = FindIf(gMapList, [&](const Owned<MAP_LIST_ITEM>& Entry) {
    const Result<LocatedDevice> Mapped = VolumeOf(Entry->DevicePath);
    return Mapped && Mapped->Handle == Volume.Handle;
  });
  if (Mapping == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  String Whole = TRY(String::Copy((*Mapping)->MapName));
  for (const DevicePathNode Node : Volume.Remainder) {
    if (HasEndDevicePathType(Node)) {
      break;
    }
    const String Name = TRY(FileNameIn(Node));
    if (!Whole.View().ends_with(PathSeparator) && !Name.View().starts_with(PathSeparator)) {
      TRY(Whole.Append(PathSeparator));
    }
    TRY(Whole.Append(Name));
  }
  return Whole;
}

Result<String> FileNameIn(DevicePathNode Node) {
  if (!Node.Is<FILEPATH_DEVICE_PATH>()) {
    return Failure(EFI_UNSUPPORTED);
  }
  return String::Copy(PackedText::In(Node.Payload()));
}

EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromFilePath(const CHAR16* Path) {
  if (Path == nullptr) {
    return nullptr;
  }
  Result<DevicePath> Found = DevicePathOfFile(Path);
  return Found ? OrEmpty(Found->Release()) : nullptr;
}

CHAR16* GetFilePathFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return OrEmpty(ReleasedFilePath(Path));
}

}  // namespace shell
