// The menu that lists the boot options, and boots the one that the user picks.
#pragma once

#include "boot/option_order.h"
#include "setup_app/common/console_mode.h"
#include "setup_app/common/menu.h"
#include "setup_app/common/page_strings.h"

namespace setup {

class BootManagerMenu : public Menu {
public:
  static constexpr UINT32 ExpectedSignature = Signature32("BMCB");

  BootManagerMenu();
  EFI_STATUS BootManagerMenuConstructor();

  EFI_STATUS Callback(const QuestionEvent& Event);

private:
  EFI_STATUS BuildBootManagerPage(HII_OPCODE_BUFFER& Body);
  EFI_STATUS AppendOption(HII_OPCODE_BUFFER& Body, const LOAD_OPTION_RECORD& Option,
                          EFI_QUESTION_ID Question);
  void Boot(UINT16 Number);

  ConsoleModes mModes;
  PageStrings mStrings;

  // The option behind each question. An image that returns may have changed the stored order meanwhile.
  OptionOrder mShownNumbers;
};

}  // namespace setup
