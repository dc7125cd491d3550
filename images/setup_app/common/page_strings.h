// The strings of a page that is built at run time. A package list never gives a string id back, so each
// build uses the ids of the one before.
#pragma once

#include "hii/strings.h"

namespace setup {

class PageStrings {
public:
  // Begins a build. From here on the texts of the previous one are overwritten.
  void Restart(EFI_HII_HANDLE HiiHandle) {
    mHiiHandle = HiiHandle;
    mUsed = 0;
  }

  Result<StringId> Add(ZStringView Text);

  // Another list's string, or our own string Fallback if that cannot be had.
  Result<StringId> AddCopy(EFI_HII_HANDLE Source, StringId Id, StringId Fallback);

private:
  EFI_HII_HANDLE mHiiHandle = nullptr;
  Vector<StringId> mIds;
  UINTN mUsed = 0;
};

}  // namespace setup
