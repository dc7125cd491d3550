// The facts about the machine at the top of the front page.
#pragma once

#include "uefi/types.h"

namespace setup {

// Sets the banner's strings in the front page's package list. A line that cannot be made stays empty.
void RefreshBannerStrings(EFI_HII_HANDLE HiiHandle);

}  // namespace setup
