// The glyphs that the application adds to the firmware's font.
#pragma once

#include "hii/packages.h"

namespace setup {

Result<HiiPackageList> PublishAppFont();

}  // namespace setup
