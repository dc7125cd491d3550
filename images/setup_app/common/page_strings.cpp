#include "setup_app/common/page_strings.h"

namespace setup {

Result<StringId> PageStrings::Add(ZStringView Text) {
  if (mUsed == mIds.size()) {
    TRY(mIds.Append({}));
  }
  mIds[mUsed] = TRY(HiiUpdateString(mHiiHandle, mIds[mUsed], Text));
  return mIds[mUsed++];
}

Result<StringId> PageStrings::AddCopy(EFI_HII_HANDLE Source, StringId Id, StringId Fallback) {
  if (!Id) {
    return Fallback;
  }
  const Result<String> Text = HiiFetchString(Source, Id);
  return Text ? Add(*Text) : Fallback;
}

}  // namespace setup
