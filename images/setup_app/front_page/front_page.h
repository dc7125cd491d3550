// The first page: a banner, the choice of language, the way to the other menus, Continue and Reset.
#pragma once

#include "setup_app/common/menu.h"
#include "setup_app/front_page/language_choice.h"

namespace setup {

class FrontPage : public Menu {
public:
  static constexpr UINT32 ExpectedSignature = Signature32("FPCB");

  FrontPage();

  // Publishes and fills the page.
  EFI_STATUS OpenFrontPage();

  EFI_STATUS Callback(const QuestionEvent& Event);

private:
  EFI_STATUS BuildFrontPageMenu(HII_OPCODE_BUFFER& Body);
  EFI_STATUS HandleFrontPageQuestion(const QuestionEvent& Event);

  PageStrings mStrings;
  LanguageChoice mLanguage;
};

}  // namespace setup
