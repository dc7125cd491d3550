#include "shell/framework/mappings.h"

#include "base/protocol.h"
#include "base/sort.h"
#include "base/text_builder.h"
#include "device_path/text.h"
#include "shell/framework/consistent_map.h"
#include "shell/framework/session.h"
#include "shell/framework/text.h"
#include "uefi/block_io.h"
#include "uefi/file_system.h"

namespace shell {

constinit Vector<Owned<MAP_LIST_ITEM>> gMapList;
constinit MAP_LIST_ITEM* gActiveMapping = nullptr;
constinit EFI_STATUS (*gWriteCwdVariable)(ZStringView Value) = nullptr;

namespace {

constinit UINTN gFsMapCount = 0;
constinit UINTN gBlkMapCount = 0;

struct Device {
  DevicePathView Path;
  String Text;
};

// In the order of their paths as text. A handle without a path cannot be named, and is left out.
Result<Vector<Device>> SortedDevicesWith(const EFI_GUID& Protocol) {
  const Result<Vector<EFI_HANDLE>> Handles = HandlesWith(Protocol);
  Vector<Device> Devices;
  if (StatusOf(Handles) == EFI_NOT_FOUND) {
    return Devices;
  }
  TRY(StatusOf(Handles));
  for (const EFI_HANDLE Handle : *Handles) {
    if (const Result<DevicePathView> Path = DevicePathOfHandle(Handle)) {
      String Text = TRY(DevicePathToText(*Path));
      TRY(Devices.Append({*Path, std::move(Text)}));
    }
  }
  QuickSortBuffer(Devices, [](const Device& First, const Device& Second) {
    return CompareStringsIgnoreCase(First.Text, Second.Text) < 0;
  });
  return Devices;
}

EFI_STATUS AddToSearchPath(std::u16string_view Name) {
  const std::optional<ZStringView> Old = ShellLibGetEnv(u"path");
  const String Path = TRY(String::Join(
      {Old.value_or(u""), Old ? u";" : u"", Name, u"\\efi\\tools\\;", Name, u"\\efi\\boot\\;", Name, u"\\"}));
  return ShellLibSetEnv(u"path", Path, true);
}

// The volume that held the current directory takes it back.
EFI_STATUS MapVolumes(MAP_LIST_ITEM* FormerlyActive) {
  const Vector<Device> Volumes = TRY(SortedDevicesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid));
  const ConsistMapTable Table = TRY(ConsistMapBuildTable());
  for (const Device& Volume : Volumes) {
    const String Name = TRY(ShellCommandNewDefaultMapName(MappingType::FileSystem));
    TRY(ShellCommandAddMapping(Name, Volume.Path));
    if (FormerlyActive != nullptr && FormerlyActive->DevicePath == Volume.Path) {
      gActiveMapping = gMapList.back().get();
      gActiveMapping->CurrentDirectoryPath = std::move(FormerlyActive->CurrentDirectoryPath);
    }

    // A full variable store must not cost the user the volumes.
    Ignore(AddToSearchPath(Name));
    if (const Result<String> Consistent = ConsistMapNameOf(Volume.Path, Table)) {
      TRY(ShellCommandAddMapping(*Consistent, Volume.Path));
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS MapBlockDevices() {
  const Vector<Device> Disks = TRY(SortedDevicesWith(EFI_BLOCK_IO_PROTOCOL::Guid));
  for (const Device& Disk : Disks) {
    TRY(ShellCommandAddMapping(TRY(ShellCommandNewDefaultMapName(MappingType::BlockDevice)), Disk.Path));
  }
  return EFI_SUCCESS;
}

EFI_STATUS PublishCurrentDirectory() {
  String Directory;
  if (gActiveMapping != nullptr) {
    Directory = TRY(String::Join({gActiveMapping->MapName, gActiveMapping->CurrentDirectoryPath}));
  }
  return gWriteCwdVariable == nullptr ? EFI_SUCCESS : gWriteCwdVariable(Directory);
}

}  // namespace

Result<String> ShellCommandNewDefaultMapName(MappingType Type) {
  return Type == MappingType::FileSystem ? FormatString(u"FS%d:", gFsMapCount++)
                                         : FormatString(u"BLK%d:", gBlkMapCount++);
}

EFI_STATUS ShellCommandAddMapping(std::u16string_view Name, DevicePathView Device, UINT64 Flags, bool Path) {
  Owned<MAP_LIST_ITEM> Mapping = TRY(New<MAP_LIST_ITEM>());
  Mapping->DevicePath = TRY(CloneDevicePath(Device));
  Mapping->Flags = Flags;
  TRY(Mapping->MapName.Assign(Name));
  TRY(gMapList.Append(std::move(Mapping)));
  return Path ? AddToSearchPath(Name) : EFI_SUCCESS;
}

void ShellCommandRemoveMapping(const MAP_LIST_ITEM& Mapping) {
  if (gActiveMapping == &Mapping) {
    gActiveMapping = nullptr;
  }
  gMapList.EraseIf([Unwanted = &Mapping](const auto& Listed) { return Listed.get() == Unwanted; });
}

MAP_LIST_ITEM* ShellCommandFindMapping(ZStringView Name) {
  const auto* Found = FindIf(gMapList, [&](const auto& Mapping) { return SameName(Mapping->MapName, Name); });
  return Found == nullptr ? nullptr : Found->get();
}

EFI_STATUS ShellCommandBuildMappings() {
  const Vector<Owned<MAP_LIST_ITEM>> Former = std::move(gMapList);
  MAP_LIST_ITEM* const FormerlyActive = gActiveMapping;
  ForgetAllMappings();
  Ignore(ShellLibSetEnv(u"path", u"", true));

  const EFI_STATUS VolumeStatus = MapVolumes(FormerlyActive);
  if (FormerlyActive != nullptr) {
    TRY(PublishCurrentDirectory());
  }
  TRY(VolumeStatus);
  TRY(MapBlockDevices());
  return gMapList.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

EFI_STATUS ShellCommandRefreshMappings() {
  const Vector<Device> Volumes = TRY(SortedDevicesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid));
  const ConsistMapTable Table = TRY(ConsistMapBuildTable());
  for (const Device& Volume : Volumes) {
    if (ShellLibMappingsOf(Volume.Path)) {
      continue;
    }
    TRY(ShellLibSetMapping(TRY(ShellCommandNewDefaultMapName(MappingType::FileSystem)), Volume.Path));
    if (const Result<String> Consistent = ConsistMapNameOf(Volume.Path, Table)) {
      TRY(ShellLibSetMapping(*Consistent, Volume.Path));
    }
  }
  return EFI_SUCCESS;
}

void ForgetAllMappings() {
  gActiveMapping = nullptr;
  gMapList = {};
  gFsMapCount = gBlkMapCount = 0;
}

}  // namespace shell
