// Fetching strings, and a published string package whose texts are kept at hand.
#pragma once

#include <optional>

#include "hii/strings.h"

namespace painter {

// A string that is missing comes as "!", so the only failure is a lack of memory.
Result<String> FpGetToken(StringId Id, EFI_HII_HANDLE HiiHandle);

// The strings of one form or one table, as FpGetToken fetches them, in the language that is chosen for the
// first of them: a form fetches dozens, and the choice reads the list's languages and a variable.
class FormStrings {
public:
  explicit FormStrings(EFI_HII_HANDLE HiiHandle) : mHiiHandle(HiiHandle) {}

  Result<String> Fetch(StringId Id);

private:
  Result<String> FetchInLanguage(StringId Id);

  EFI_HII_HANDLE mHiiHandle;
  std::optional<Result<AsciiString>> mLanguage;
};

// The texts are those of the platform's language at the time of loading.
class StringTable {
public:
  static Result<StringTable> Load(const EFI_GUID& PackageListGuid, ByteSpan Packages, StringId Last);

  explicit operator bool() const { return !mTexts.empty(); }
  ZStringView operator[](StringId Id) const { return mTexts[Id.Value - FirstMessageId]; }
  EFI_HII_HANDLE Handle() const { return mPackages.Handle(); }

private:
  HiiPackageList mPackages;
  Vector<String> mTexts;
};

}  // namespace painter
