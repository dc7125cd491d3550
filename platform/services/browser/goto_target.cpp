#include "services/browser/goto_target.h"

#include "base/text.h"
#include "device_path/text.h"
#include "hii/strings.h"
#include "services/browser/form_driver.h"

namespace services::browser {
namespace {

// None where the set is From's, unchanged since From was read.
Result<std::optional<FormSet>> ReadIfAt(const FormSet& From, EFI_HII_HANDLE Handle, const EFI_GUID& Guid,
                                        std::u16string_view Path) {
  if (!Path.empty()) {
    const String Own = TRY(DevicePathToText(TRY(DevicePathOfHandle(TRY(FormDriver(Handle).Handle())))));
    if (!EqualsIgnoreCase(Own.View(), Path)) {
      return Failure(EFI_NOT_FOUND);
    }
  }
  if (Handle == From.Handle && TRY(From.IsCurrent(Guid))) {
    return std::nullopt;
  }
  ExportedList List = TRY(ExportedList::Of(Handle));
  if (Handle == From.Handle && From.IsReadFrom(List.Packages, Guid)) {
    return std::nullopt;
  }
  return TRY(FormSet::Parse(Handle, Guid, std::move(List)));
}

}  // namespace

Result<std::optional<FormSet>> FindGotoTarget(const FormSet& From, const EFI_IFR_REF& Goto) {
  const EFI_GUID Guid = Goto.FormSetId == EFI_GUID{} ? From.Guid : EFI_GUID(Goto.FormSetId);
  String Path;
  if (Goto.DevicePath != 0) {
    Path = OrEmpty(HiiFetchString(From.Handle, StringId(Goto.DevicePath)));
    if (Path.empty()) {
      return Failure(EFI_INVALID_PARAMETER);
    }
  }
  Vector<EFI_HII_HANDLE> Handles = TRY(HiiCollectPackageListHandles());
  TRY(Handles.Insert(0, From.Handle));
  for (const EFI_HII_HANDLE Handle : Handles) {
    Result<std::optional<FormSet>> Found = ReadIfAt(From, Handle, Guid, Path.View());
    if (Found || Found.error() == EFI_OUT_OF_RESOURCES) {
      return Found;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

}  // namespace services::browser
