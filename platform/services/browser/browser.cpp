#include "services/browser/browser.h"

#include "hii/packages.h"
#include "services/browser/hot_keys.h"
#include "services/browser/visit.h"
#include "services/common/answer.h"
#include "services/common/sole_protocol.h"

namespace services {
namespace {

using browser::FormSet;
using browser::Visit;

Result<FormSet> FindFormSet(std::span<const EFI_HII_HANDLE> Handles, const EFI_GUID& GuidOrClass) {
  for (const EFI_HII_HANDLE Handle : Handles) {
    if (Handle == nullptr) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    if (Result<FormSet> Found = FormSet::Read(Handle, GuidOrClass); StatusOf(Found) != EFI_NOT_FOUND) {
      return Found;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

EFI_STATUS SendForm(const EFI_FORM_BROWSER2_PROTOCOL*, const EFI_HII_HANDLE* Handles, UINTN HandleCount,
                    const EFI_GUID* FormSetGuid, EFI_FORM_ID FormId,
                    const EFI_SCREEN_DESCRIPTOR* ScreenDimensions,
                    EFI_BROWSER_ACTION_REQUEST* ActionRequest) {
  if (Handles == nullptr || HandleCount == 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (ActionRequest != nullptr) {
    *ActionRequest = EFI_BROWSER_ACTION_REQUEST_NONE;
  }
  const EFI_GUID& Wanted = FormSetGuid != nullptr ? *FormSetGuid : EFI_HII_PLATFORM_SETUP_FORMSET_GUID;
  Visit Stay(TRY(FindFormSet({Handles, HandleCount}, Wanted)), ScreenDimensions);
  const EFI_STATUS Status = Stay.Run(FormId, 0);
  if (ActionRequest != nullptr && Stay.NeedsReset()) {
    *ActionRequest = EFI_BROWSER_ACTION_REQUEST_RESET;
  }
  return Status;
}

EFI_STATUS BrowserCallback(const EFI_FORM_BROWSER2_PROTOCOL*, UINTN* ResultsDataSize, CHAR16* ResultsData,
                           BOOLEAN RetrieveData, const EFI_GUID* VariableGuid, const CHAR16* VariableName) {
  if (ResultsDataSize == nullptr || (ResultsData == nullptr && (!RetrieveData || *ResultsDataSize != 0))) {
    return EFI_INVALID_PARAMETER;
  }
  if (Visit::Innermost() == nullptr) {
    return EFI_NOT_READY;
  }
  browser::VarStore* Store = Visit::Innermost()->CurrentValues().FindStore(VariableGuid, VariableName);
  if (Store == nullptr) {
    return EFI_NOT_FOUND;
  }
  if (!RetrieveData) {
    return Store->Import(ResultsData);
  }
  const ZStringView Text = TRY(Store->Export());
  return Answer::Deliver(ResultsData, *ResultsDataSize,
                         [&](Answer& Reply) { Reply.WriteBytes(Text.BytesWithTerminator()); });
}

constexpr EFI_FORM_BROWSER2_PROTOCOL Browser{SendForm, BrowserCallback};

constinit SoleProtocol gBrowser(Browser);
constinit SoleProtocol gHotKeys(browser::gHotKeyProtocol);

}  // namespace

EFI_STATUS InstallBrowser() {
  TRY(HiiServicesConstructor(gImageHandle, gST));
  return StatusOf(gHotKeys.Install(TRY(gBrowser.Install())));
}

void RemoveBrowser() {
  gHotKeys.Remove();
  gBrowser.Remove();
  browser::ForgetHotKeys();
}

}  // namespace services
