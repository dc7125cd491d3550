#include "shell/framework/protocol_dump_text.h"

#include "hii/strings.h"
#include "shell/framework/guid_names.h"

namespace shell {

DumpText& DumpText::AddV(StringId Format, FormatArgs Arguments) {
  const auto Append = [&]() -> EFI_STATUS {
    return mText.FormatV(TRY(HiiFetchString(TRY(HandleParsingRegisterStrings()), Format)), Arguments)
        .Status();
  };
  if (!IsError(mStatus)) {
    mStatus = Append();
  }
  return *this;
}

Result<String> DumpText::Finish() {
  TRY(mStatus);
  return mText.Finish();
}

}  // namespace shell
