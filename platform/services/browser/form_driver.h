// The driver that published a form set. It is looked up for every call, since it may go away at any time.
#pragma once

#include "base/string.h"
#include "services/browser/form_set.h"

namespace services::browser {

class FormDriver {
public:
  struct Reply {
    bool Accepted = true;
    EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  };

  explicit FormDriver(EFI_HII_HANDLE Packages) : mPackages(Packages) {}

  Result<EFI_HANDLE> Handle() const;

  // A question that asks for no callback is accepted, and so is one whose driver has no opinion.
  Reply Call(EFI_BROWSER_ACTION Action, const Statement& Question, EFI_IFR_TYPE_VALUE& Value) const;

  // Both give EFI_NOT_FOUND without configuration access.
  Result<String> Extract(ZStringView Request) const;
  EFI_STATUS Route(ZStringView Configuration) const;

private:
  Result<const EFI_HII_CONFIG_ACCESS_PROTOCOL*> Access() const;

  EFI_HII_HANDLE mPackages;
};

}  // namespace services::browser
