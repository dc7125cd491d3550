// Reading the headers of an executable image.
#pragma once

#include "base/result.h"
#include "base/text_view.h"

// The name of the symbol file, inside an image as it lies in memory. An error if it has none.
Result<AsciiZStringView> GetPeCoffDebugFileName(ByteSpan Image);
