#include "setup_app/common/form_set_links.h"

#include "device_path/text.h"
#include "setup_app/common/menu.h"

namespace setup {
namespace {

Result<String> HiiHandleDevicePathText(EFI_HII_HANDLE PackageList) {
  return DevicePathToText(TRY(PublisherPathOf(PackageList)));
}

// A title that cannot be had is not the handler's business.
std::optional<SpecialEntry> SpecialEntryFor(const FORM_SET_LINK& Link, SpecialHandler Handler) {
  if (!Handler || !Link.TitleId) {
    return std::nullopt;
  }
  const Result<String> Title = HiiFetchString(Link.PackageList, Link.TitleId);
  return Title ? (*Handler)(*Title) : std::nullopt;
}

}  // namespace

Result<Vector<FORM_SET_LINK>> FindFormSetsOfClass(EFI_HII_HANDLE PackageList, const EFI_GUID& ClassGuid) {
  Result<Buffer> Collected = HiiCollectFormSetOpCodes(PackageList);
  if (StatusOf(Collected) == EFI_OUT_OF_RESOURCES) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  const Buffer OpCodes = OrEmpty(std::move(Collected));
  Vector<FORM_SET_LINK> Found;
  for (const OpCodeView OpCode : OrEmpty(OpCodeSequence::Parse(OpCodes))) {
    if (OpCode.IsFormSetOfClass(ClassGuid)) {
      const auto FormSet = OpCode.Padded<EFI_IFR_FORM_SET>();
      TRY(Found.Append({PackageList, FormSet.Guid, StringId(FormSet.FormSetTitle), StringId(FormSet.Help)}));
    }
  }
  return Found;
}

Result<DevicePathView> PublisherPathOf(EFI_HII_HANDLE PackageList) {
  EFI_HANDLE Publisher = nullptr;
  TRY(gHiiDatabaseProtocol->GetPackageListHandle(gHiiDatabaseProtocol, PackageList, &Publisher));
  return DevicePathOfHandle(Publisher);
}

EFI_STATUS AppendFormSetGoto(const LinkPage& Page, const FORM_SET_LINK& Link, EFI_QUESTION_ID Question,
                             SpecialHandler Handler) {
  const std::optional<SpecialEntry> Special = SpecialEntryFor(Link, Handler);
  const StringId Title = TRY(Special ? Page.Strings.Add(Special->NewName)
                                     : Page.Strings.AddCopy(Link.PackageList, Link.TitleId, Page.Missing));
  const StringId Help = TRY(Page.Strings.AddCopy(Link.PackageList, Link.HelpId, Page.Missing));
  IfrTarget Target{.Form = FirstForm, .FormSet = Link.FormSetGuid};
  if (const Result<String> Path = HiiHandleDevicePathText(Link.PackageList)) {
    Target.DevicePath = TRY(Page.Strings.Add(*Path));
  } else if (Path.error() == EFI_OUT_OF_RESOURCES) {
    // Without its path the goto could lead to another device's copy of the form set.
    return Path.error();
  }
  HiiAppendGotoTargetOpCode(Page.Body, {.Id = Question, .Prompt = Title, .Help = Help}, Target);
  if (Special && Special->BlankLineAfter) {
    HiiAppendSubtitleOpCode(Page.Body, Page.Blank);
  }
  return EFI_SUCCESS;
}

EFI_STATUS AddFormSetsOfClass(const LinkPage& Page, const EFI_GUID& ClassGuid,
                              std::optional<EFI_QUESTION_ID> FirstQuestion, SpecialHandler Handler) {
  UINTN Listed = 0;
  for (const EFI_HII_HANDLE PackageList : TRY(HiiCollectPackageListHandles())) {
    const Vector<FORM_SET_LINK> Links = TRY(FindFormSetsOfClass(PackageList, ClassGuid));
    if (!Links.empty()) {
      const EFI_QUESTION_ID Question = FirstQuestion ? NthQuestion(*FirstQuestion, Listed++) : 0;
      TRY(AppendFormSetGoto(Page, Links.back(), Question, Handler));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace setup
