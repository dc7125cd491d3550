#include "setup_app/common/menu.h"

#include "uefi/form_browser.h"

namespace setup {

EFI_STATUS Menu::PublishFormSet(const EFI_GUID& VendorGuid, ByteSpan Forms, ByteSpan Strings) {
  mFormSet = TRY(PublishedFormSet::Publish(VendorGuid, &mAccess, mFormSetGuid, {Forms, Strings}));
  return EFI_SUCCESS;
}

EFI_STATUS Menu::Show(EFI_FORM_ID Form, EFI_BROWSER_ACTION_REQUEST* Request) const {
  const auto* Browser = TRY(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  const EFI_HII_HANDLE Handle = HiiHandle();
  return Browser->SendForm(Browser, &Handle, 1, &mFormSetGuid, Form, nullptr, Request);
}

EFI_STATUS Menu::FillRegion(FormRegion Region, FunctionRef<EFI_STATUS(HII_OPCODE_BUFFER&)> Build) const {
  Region.FormSet = &mFormSetGuid;
  HII_OPCODE_BUFFER Body;
  EFI_STATUS Status = Build(Body);
  if (!IsError(Status)) {
    Status = HiiUpdateFormBetweenLabels(HiiHandle(), Region, Body);
  }
  if (IsError(Status)) {
    Ignore(HiiUpdateFormBetweenLabels(HiiHandle(), Region, {}));
  }
  return Status;
}

}  // namespace setup
