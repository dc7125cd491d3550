// The front page's question that sets "PlatformLang".
#pragma once

#include "hii/opcode_buffer.h"
#include "setup_app/common/page_strings.h"

namespace setup {

class LanguageChoice {
public:
  static constexpr EFI_QUESTION_ID Question = 0x1002;

  // Offers the platform's languages, under the names that the package list has for them.
  EFI_STATUS AddLanguageChoice(EFI_HII_HANDLE HiiHandle, PageStrings& Strings, HII_OPCODE_BUFFER& Body);

  EFI_STATUS ApplyLanguageChoice(UINT8 Index);
  UINT8 CurrentIndex() const { return mCurrentLanguageIndex; }

private:
  Vector<AsciiString> mCodes;
  UINT8 mCurrentLanguageIndex = 0;
};

}  // namespace setup
