#include "shell/core/protocol/mappings.h"

#include "base/path.h"
#include "base/text.h"
#include "base/text_builder.h"
#include "device_path/text.h"
#include "shell/core/environment.h"
#include "shell/core/protocol/paths.h"
#include "shell/core/protocol/variables.h"
#include "shell/core/shell_info.h"
#include "shell/framework/mappings.h"
#include "uefi/block_io.h"

namespace shell {
namespace {

constexpr ZStringView CwdVariable = u"cwd";

bool DevicePathReachesFileSystem(DevicePathView Path) { return VolumeOf(Path).has_value(); }

bool DevicePathReachesBlockIo(DevicePathView Path) {
  return LocateDevice(EFI_BLOCK_IO_PROTOCOL::Guid, Path).has_value();
}

// "cwd" is written first, so that a failure changes nothing.
EFI_STATUS ChangeDirectory(MAP_LIST_ITEM& Mapping, std::u16string_view Directory, bool Activate) {
  if (Directory.ends_with(PathSeparator)) {
    Directory.remove_suffix(1);
  }
  String Stored = TRY(String::Copy(Directory));
  if (Activate || &Mapping == gActiveMapping) {
    const String Whole = TRY(String::Join({Mapping.MapName, Stored}));
    TRY(EnvSetVariable(CwdVariable, Whole));
    gActiveMapping = &Mapping;
  }
  Mapping.CurrentDirectoryPath = std::move(Stored);
  return EFI_SUCCESS;
}

EFI_STATUS EnterDirectory(ZStringView Path) {
  const std::u16string_view Name = MappingOf(Path);
  MAP_LIST_ITEM* Mapping = Name.empty() ? gActiveMapping : TRY(MappingIn(Path));
  if (Mapping == nullptr) {
    return EFI_NOT_FOUND;
  }
  // A bare name leads back to the directory that was last used there.
  const bool IsBareName = !Name.empty() && Name.size() == Path.size();
  return ChangeDirectory(*Mapping,
                         IsBareName ? Mapping->CurrentDirectoryPath.View() : Path.After(Name.size()), true);
}

}  // namespace

Result<String> MappingNamesOf(DevicePathView Device) {
  TextBuilder Names;
  for (const Owned<MAP_LIST_ITEM>& Mapping : gMapList) {
    if (Mapping->DevicePath == Device ||
        CompareDevicePathsAsText(Mapping->DevicePath.Raw(), Device.Raw()) == 0) {
      Names.Append(Names.empty() ? u"" : u";").Append(Mapping->MapName);
    }
  }
  TRY(Names.Status());
  return Names.empty() ? Failure(EFI_NOT_FOUND) : Names.Finish();
}

void FollowCwdVariable() {
  const ENV_VAR_ENTRY* Cwd = EnvCacheGet(CwdVariable);
  gActiveMapping = Cwd == nullptr ? nullptr : OrEmpty(MappingIn(Cwd->Value));
  if (gActiveMapping != nullptr) {
    Ignore(
        gActiveMapping->CurrentDirectoryPath.Assign(Cwd->Value.View().After(MappingOf(Cwd->Value).size())));
  }
}

EFI_STATUS SetMap(const EFI_DEVICE_PATH_PROTOCOL* Path, const CHAR16* Mapping) {
  if (!ZStringView(Mapping).ends_with(u':')) {
    return EFI_INVALID_PARAMETER;
  }
  MAP_LIST_ITEM* Old = ShellCommandFindMapping(Mapping);
  if (Path != nullptr) {
    const DevicePathView Device = TRY(DevicePathView::From(Path));
    if (!DevicePathReachesFileSystem(Device) && !DevicePathReachesBlockIo(Device)) {
      return EFI_INVALID_PARAMETER;
    }
    // The old entry goes last, since both arguments may point into it.
    TRY(ShellCommandAddMapping(Mapping, Device));
    if (Old != nullptr && Old == gActiveMapping) {
      gActiveMapping = gMapList.back().get();
      gActiveMapping->CurrentDirectoryPath = std::move(Old->CurrentDirectoryPath);
    }
  } else if (Old == nullptr) {
    return EFI_NOT_FOUND;
  }
  if (Old != nullptr) {
    ShellCommandRemoveMapping(*Old);
  }
  return EFI_SUCCESS;
}

const EFI_DEVICE_PATH_PROTOCOL* GetDevicePathFromMap(const CHAR16* Mapping) {
  const ZStringView Given = Mapping;
  const String Name = OrEmpty(String::Join({Given, Given.ends_with(u':') ? u"" : u":"}));
  const MAP_LIST_ITEM* Found = ShellCommandFindMapping(Name);
  return Found == nullptr ? nullptr : Found->DevicePath.Raw();
}

const CHAR16* GetMapFromDevicePath(const EFI_DEVICE_PATH_PROTOCOL** Path) {
  const Result<DevicePathView> Device = DevicePathView::From(Path == nullptr ? nullptr : *Path);
  const CHAR16* Names = Device ? ListBufferForFree(MappingNamesOf(*Device)) : nullptr;
  if (Names != nullptr) {
    *Path = Device->StartingAt(*std::find_if(Device->begin(), Device->end(), HasEndDevicePathType)).Raw();
  }
  return Names;
}

const CHAR16* GetCurDir(const CHAR16* FileSystemMapping) {
  if (FileSystemMapping == nullptr) {
    return gMapList.empty() ? nullptr : GetEnv(CwdVariable.c_str());
  }
  const MAP_LIST_ITEM* Found = ShellCommandFindMapping(FileSystemMapping);
  return Found == nullptr ? nullptr
                          : ListBufferForFree(String::Join({Found->MapName, Found->CurrentDirectoryPath}));
}

EFI_STATUS SetCurDir(const CHAR16* FileSystem, const CHAR16* Dir) {
  if (Dir == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (gMapList.empty()) {
    return EFI_NOT_FOUND;
  }
  String Path = TRY(String::Copy(Dir));
  NormalizePath(Path);
  if (FileSystem == nullptr) {
    return EnterDirectory(Path);
  }

  MAP_LIST_ITEM* Mapping = ShellCommandFindMapping(FileSystem);
  if (Mapping == nullptr || Path.View().contains(u':')) {
    return EFI_INVALID_PARAMETER;
  }
  if (!Path.View().starts_with(PathSeparator)) {
    TRY(StrPrependGrow(Path, u"\\"));
  }
  return ChangeDirectory(*Mapping, Path, false);
}

}  // namespace shell
