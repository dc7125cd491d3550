#include "services/browser/form_driver.h"

#include "base/protocol.h"
#include "hii/packages.h"

namespace services::browser {

Result<EFI_HANDLE> FormDriver::Handle() const {
  EFI_HANDLE Driver = nullptr;
  TRY(gHiiDatabaseProtocol->GetPackageListHandle(gHiiDatabaseProtocol, mPackages, &Driver));
  if (Driver == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return Driver;
}

Result<const EFI_HII_CONFIG_ACCESS_PROTOCOL*> FormDriver::Access() const {
  const auto Found = ProtocolOn<EFI_HII_CONFIG_ACCESS_PROTOCOL>(TRY(Handle()));
  if (!Found) {
    return Failure(EFI_NOT_FOUND);
  }
  return *Found;
}

FormDriver::Reply FormDriver::Call(EFI_BROWSER_ACTION Action, const Statement& Question,
                                   EFI_IFR_TYPE_VALUE& Value) const {
  const auto* Driver = Question.HasFlag(EFI_IFR_FLAG_CALLBACK) ? OrEmpty(Access()) : nullptr;
  if (Driver == nullptr) {
    return {};
  }
  EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  const EFI_STATUS Status = Driver->Callback(Driver, Action, Question.Question().QuestionId,
                                             Question.ValueType(), &Value, &Request);
  return IsError(Status) ? Reply{.Accepted = Status == EFI_UNSUPPORTED} : Reply{.Request = Request};
}

Result<String> FormDriver::Extract(ZStringView Request) const {
  const auto* Driver = TRY(Access());
  const CHAR16* Progress = nullptr;
  CHAR16* Results = nullptr;
  TRY(Driver->ExtractConfig(Driver, Request.c_str(), &Progress, &Results));
  return String::Adopt(Results);
}

EFI_STATUS FormDriver::Route(ZStringView Configuration) const {
  const auto* Driver = TRY(Access());
  const CHAR16* Progress = nullptr;
  return Driver->RouteConfig(Driver, Configuration.c_str(), &Progress);
}

}  // namespace services::browser
