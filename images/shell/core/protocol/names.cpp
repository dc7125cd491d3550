#include "shell/core/protocol/names.h"

#include "base/protocol.h"
#include "device_path/text.h"
#include "shell/core/shell_info.h"
#include "shell/framework/driver_names.h"
#include "shell/framework/guid_names.h"
#include "shell/framework/handle_relations.h"
#include "shell/framework/shortage.h"
#include "uefi/driver_model.h"

namespace shell {
namespace {

ComponentNameInterface* ComponentNamesOf(EFI_HANDLE Driver) {
  if (const auto Newer = ProtocolOn<EFI_COMPONENT_NAME2_PROTOCOL>(Driver)) {
    return *Newer;
  }
  return OrEmpty(ProtocolOn<EFI_COMPONENT_NAME_PROTOCOL>(Driver));
}

// What the first of the controller's drivers that has a name for it, or for its child, says. Or null.
const CHAR16* NameFromDrivers(EFI_HANDLE Controller, EFI_HANDLE Child, AsciiZStringView Language) {
  for (const EFI_HANDLE Driver :
       OrEmptyNoted(HandleParsingFindRelated(nullptr, Controller, ManagingDrivers))) {
    ComponentNameInterface* Names = ComponentNamesOf(Driver);
    if (Names == nullptr) {
      continue;
    }
    const AsciiString Best = OrEmptyNoted(HandleParsingBestLanguage(Names->SupportedLanguages, Language));
    const CHAR16* Name = nullptr;
    if (!IsError(Names->GetControllerName(Names, Controller, Child, Best.c_str(), &Name)) &&
        Name != nullptr) {
      return Name;
    }
  }
  return nullptr;
}

const CHAR16* ComponentNameOf(EFI_HANDLE Device, AsciiZStringView Language) {
  if (const CHAR16* Name = NameFromDrivers(Device, nullptr, Language)) {
    return Name;
  }
  for (const EFI_HANDLE Parent : OrEmptyNoted(HandleParsingFindRelated(nullptr, Device, RelParent))) {
    if (const CHAR16* Name = NameFromDrivers(Parent, Device, Language)) {
      return Name;
    }
  }
  return nullptr;
}

Result<String> DeviceNameOf(EFI_HANDLE Device, EFI_SHELL_DEVICE_NAME_FLAGS Flags, AsciiZStringView Language) {
  if ((Flags & EFI_DEVICE_NAME_USE_COMPONENT_NAME) != 0) {
    if (const CHAR16* Name = ComponentNameOf(Device, Language)) {
      return String::Copy(Name);
    }
  }
  const Result<DevicePathView> Path = DevicePathOfHandle(Device);
  if ((Flags & EFI_DEVICE_NAME_USE_DEVICE_PATH) == 0 || !Path) {
    return Failure(EFI_NOT_FOUND);
  }
  return DevicePathToText(*Path, {.DisplayOnly = true, .AllowShortcuts = true});
}

}  // namespace

EFI_STATUS GetDeviceName(EFI_HANDLE DeviceHandle, EFI_SHELL_DEVICE_NAME_FLAGS Flags, const CHAR8* Language,
                         CHAR16** BestDeviceName) {
  constexpr auto EitherSource = EFI_DEVICE_NAME_USE_COMPONENT_NAME | EFI_DEVICE_NAME_USE_DEVICE_PATH;
  if (BestDeviceName == nullptr || DeviceHandle == nullptr || (Flags & EitherSource) == 0) {
    return EFI_INVALID_PARAMETER;
  }
  *BestDeviceName = nullptr;
  *BestDeviceName = TRY(TRY(DeviceNameOf(DeviceHandle, Flags, Language)).Release());
  return EFI_SUCCESS;
}

EFI_STATUS RegisterGuidName(const EFI_GUID* Id, const CHAR16* GuidName) {
  return Id == nullptr || GuidName == nullptr ? EFI_INVALID_PARAMETER
                                              : HandleParsingAddGuidName(*Id, GuidName);
}

EFI_STATUS GetGuidName(const EFI_GUID* Id, const CHAR16** GuidName) {
  if (Id == nullptr || GuidName == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  String Name = OrEmpty(HandleParsingGuidToName(*Id));
  if (Name.empty()) {
    return EFI_NOT_FOUND;
  }
  *GuidName = ListBufferForFree(std::move(Name));
  return *GuidName == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS GetGuidFromName(const CHAR16* GuidName, EFI_GUID* Id) {
  if (GuidName == nullptr || Id == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Id = *TRY(HandleParsingNameToGuid(GuidName));
  return EFI_SUCCESS;
}

}  // namespace shell
