#include "shell/commands/driver/drvcfg_files.h"

#include "device_path/text.h"
#include "hii/package_view.h"
#include "hii/packages.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/file.h"

namespace shell::driver {
namespace {

// A package list that the firmware can walk without leaving it.
struct CheckedList {
  ByteSpan Bytes;
  Vector<DevicePathView> Devices;  // of its device-path packages
};

// The list that Bytes begin with. It must have an end package.
Result<CheckedList> CheckList(ByteSpan Bytes) {
  const PackageListView List = TRY(PackageListView::Parse(Bytes));
  CheckedList Checked{Bytes.first(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + List.Packages.Bytes().size())};
  for (const PackageView Package : List.Packages) {
    if (Package.Type() == EFI_HII_PACKAGE_END) {
      return Checked;
    }
    if (Package.Type() == EFI_HII_PACKAGE_DEVICE_PATH) {
      TRY(Checked.Devices.Append(TRY(DevicePathView::Parse(Package.Payload()))));
    }
  }
  return Failure(EFI_INVALID_PARAMETER);
}

// At least one.
Result<Vector<CheckedList>> CheckLists(ByteSpan Bytes) {
  Vector<CheckedList> Lists;
  do {
    TRY(Lists.Append(TRY(CheckList(Bytes))));
    Bytes = Bytes.subspan(Lists.back().Bytes.size());
  } while (!Bytes.empty());
  return Lists;
}

Result<EFI_HII_HANDLE> DrvCfgFindHiiHandle(DevicePathView Device) {
  for (const EFI_HII_HANDLE Candidate : TRY(HiiCollectPackageListHandles())) {
    const Buffer Exported = TRY(HiiExportPackageList(Candidate));
    const Result<CheckedList> List = CheckList(Exported);
    if (List && std::ranges::any_of(List->Devices, [&](DevicePathView Own) {
          return CompareDevicePathsAsText(Own.Raw(), Device.Raw()) == 0;
        })) {
      return Candidate;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<EFI_HII_HANDLE> DrvCfgHandleToHiiHandle(const Invocation& Call, EFI_HANDLE Handle) {
  if (const Result<DevicePathView> Path = DevicePathOfHandle(Handle)) {
    if (const Result<EFI_HII_HANDLE> Found = DrvCfgFindHiiHandle(*Path)) {
      return Found;
    }
  }
  return Call.Fail(SHELL_DEVICE_ERROR, Msg::WrongKindOfHandle, NumberOf(Handle), u"Device");
}

Result<ShellFile> OpenForDatabase(const Invocation& Call, ZStringView FileName, OpenMode Mode) {
  Result<ShellFile> Opened = ShellLibOpenByName(FileName, Mode);
  if (!Opened) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::CannotOpenFile, FileName);
  }
  if (!LocateProtocol<EFI_HII_DATABASE_PROTOCOL>()) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::ProtocolRequired, u"EfiHiiDatabaseProtocol",
                     EFI_HII_DATABASE_PROTOCOL::Guid);
  }
  return Opened;
}

Failure FailToRead(const Invocation& Call, ZStringView FileName, EFI_STATUS Reason) {
  return Reason == EFI_OUT_OF_RESOURCES ? Call.Fail(SHELL_DEVICE_ERROR, Msg::OutOfMemory)
                                        : Call.Fail(SHELL_DEVICE_ERROR, Msg::ReadError, FileName);
}

SHELL_STATUS Update(const Invocation& Call, EFI_HII_HANDLE Target, const CheckedList& List) {
  // In the file a list may begin at any offset, and the firmware expects an aligned one.
  const Result<Buffer> Aligned = Buffer::CopyOf(List.Bytes);
  if (!Aligned) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::OutOfMemory);
  }
  const EFI_STATUS Status = gHiiDatabaseProtocol->UpdatePackageList(
      gHiiDatabaseProtocol, Target, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(Aligned->data()));
  if (IsError(Status)) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::FunctionFailed, u"HiiDatabase->UpdatePackageList", Status);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS UpdateNamedDevices(const Invocation& Call, const CheckedList& List) {
  for (const DevicePathView Device : List.Devices) {
    const Result<EFI_HII_HANDLE> Target = DrvCfgFindHiiHandle(Device);
    if (StatusOf(Target) == EFI_OUT_OF_RESOURCES) {
      return Call.Fail(SHELL_DEVICE_ERROR, Msg::OutOfMemory);
    }
    if (!Target) {
      Call.Print(Msg::PathSkipped,
                 OrEmpty(DevicePathToText(Device, {.DisplayOnly = true, .AllowShortcuts = true})));
      continue;
    }
    TRY(Update(Call, *Target, List));
    const Result<LocatedDevice> Owner = LocateDevice(EFI_HII_CONFIG_ACCESS_PROTOCOL::Guid, Device);
    Call.Print(Msg::UpdatedFromFile, Owner ? NumberOf(Owner->Handle) : 0);
  }
  return SHELL_SUCCESS;
}

}  // namespace

SHELL_STATUS DrvCfgExportToFile(const Invocation& Call, EFI_HANDLE Handle, ZStringView FileName) {
  ShellFile Target = TRY(OpenForDatabase(Call, FileName, OpenMode::Create));
  const Result<Buffer> Lists = Handle != nullptr
                                   ? HiiExportPackageList(TRY(DrvCfgHandleToHiiHandle(Call, Handle)))
                                   : HiiExportAllPackageLists();
  if (StatusOf(Lists) == EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::OutOfMemory);
  }
  if (!Lists) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::FunctionFailed, u"HiiDatabase->ExportPackageLists",
                     Lists.error());
  }
  if (IsError(Target.WriteExactly(*Lists)) || IsError(Target.Close())) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::WriteError, FileName);
  }
  Call.Print(Msg::OperationComplete);
  return SHELL_SUCCESS;
}

SHELL_STATUS DrvCfgImportFromFile(const Invocation& Call, EFI_HANDLE Handle, ZStringView FileName) {
  const Result<Buffer> Contents = TRY(OpenForDatabase(Call, FileName, OpenMode::Read)).ReadAll();
  if (!Contents) {
    return FailToRead(Call, FileName, Contents.error());
  }
  const Result<Vector<CheckedList>> Lists = CheckLists(*Contents);
  if (!Lists) {
    return FailToRead(Call, FileName, Lists.error());
  }
  if (Handle != nullptr) {
    TRY(Update(Call, TRY(DrvCfgHandleToHiiHandle(Call, Handle)), Lists->front()));
  } else {
    for (const CheckedList& List : *Lists) {
      TRY(UpdateNamedDevices(Call, List));
    }
  }
  Call.Print(Msg::OperationComplete);
  return SHELL_SUCCESS;
}

}  // namespace shell::driver
