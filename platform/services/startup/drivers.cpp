#include "services/startup/drivers.h"

#include "base/debug.h"
#include "base/variable.h"
#include "device_path/file_loader.h"
#include "firmware/description_preference.h"
#include "firmware/file_guids.h"
#include "services/firmware/pcd_builder.h"
#include "services/firmware/volume.h"
#include "uefi/device_tree.h"

namespace services {
namespace {

constexpr EFI_GUID VolumeName = "7D3F0C86-5A1B-4E92-B6C4-90E27A58D1F3"_guid;

constinit Owned<FirmwareVolume> gVolume;

EFI_STATUS AddPcdDatabase() {
  return gVolume->AddSection(gPcdStoreImageGuid, EFI_SECTION_RAW, TRY(BuildPlatformPcdImage()));
}

// A new machine comes with the device tree chosen. HwDescSelect would decide the same, but with a warning on
// the debug port, which may be the console.
void StoreFactoryPreference() {
  if (StatusOf(ReadVariable(PreferenceVariable, gHwDescSelectFormSetGuid)) == EFI_NOT_FOUND) {
    Ignore(WriteVariable(PreferenceVariable, gHwDescSelectFormSetGuid, PreferenceAttributes,
                         BytesOf(DT_ACPI_PREF_DATA{Description::DeviceTree})));
  }
}

// Moves the machine's tree out of the configuration table, so that what an operating system finds there is
// HwDescSelect's choice.
EFI_STATUS TakeDeviceTree() {
  const void* Tree = OrEmpty(FindConfigurationTableByGuid(EFI_DTB_TABLE_GUID));
  const auto Header = Tree != nullptr ? LoadUnaligned<DEVICE_TREE_HEADER>(Tree) : DEVICE_TREE_HEADER{};
  if (std::byteswap(Header.Magic) != DEVICE_TREE_HEADER::ExpectedMagic) {
    return EFI_SUCCESS;
  }
  Buffer Blob = TRY(Buffer::CopyOf(BytesAt(Tree, std::byteswap(Header.TotalSize))));
  TRY(gVolume->AddSection(gDefaultDtbFileGuid, EFI_SECTION_RAW, std::move(Blob)));
  StoreFactoryPreference();
  return gBS->InstallConfigurationTable(&EFI_DTB_TABLE_GUID, nullptr);
}

struct Driver {
  ZStringView Name;
  EFI_GUID File;
  EFI_STATUS (*AddData)() = nullptr;  // what else it needs in the volume
};

constexpr Driver Drivers[] = {
    {u"PcdStore", gPcdStoreImageGuid, AddPcdDatabase},
    {u"HwDescSelect", gHwDescSelectImageGuid, TakeDeviceTree},
    {u"FormPainter", gFormPainterImageGuid},
    {u"Ipv4Stack", gIpv4StackImageGuid},
};

// One that is not in the folder is no failure.
EFI_STATUS StartDriver(ImageFolder Folder, const Driver& Next) {
  const String FileName = TRY(String::Join({Next.Name, u".efi"}));
  const DevicePath Path = TRY(Folder.PathOf(FileName));
  Result<LoadedFile> Code = ReadFileBufferByDevicePath(false, Path);
  if (!Code) {
    return Code.error() == EFI_NOT_FOUND ? EFI_SUCCESS : Code.error();
  }
  TRY(gVolume->AddSection(Next.File, EFI_SECTION_PE32, std::move(Code->Bytes)));
  TRY(gVolume->AddSection(Next.File, EFI_SECTION_USER_INTERFACE,
                          TRY(Buffer::CopyOf(Next.Name.BytesWithTerminator()))));

  const EFI_HANDLE Image = TRY(gVolume->LoadImage(Next.File));
  if (Next.AddData != nullptr) {
    TRY(Next.AddData());
  }
  return gBS->StartImage(Image, nullptr, nullptr);
}

}  // namespace

EFI_STATUS StartDrivers(ImageFolder Folder) {
  gVolume = TRY(New<FirmwareVolume>());
  TRY(gVolume->Install(VolumeName));

  EFI_STATUS FirstFailure = EFI_SUCCESS;
  for (const Driver& Next : Drivers) {
    if (const EFI_STATUS Status = StartDriver(Folder, Next); IsError(Status)) {
      PrintDebugMessage(DEBUG_ERROR, "%s.efi did not start: %r\n", Next.Name, Status);
      FirstFailure = IsError(FirstFailure) ? FirstFailure : Status;
    }
  }
  return FirstFailure;
}

void RemoveDriverVolume() { gVolume.reset(); }

}  // namespace services
