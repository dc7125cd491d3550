// The compressor for the UEFI compression format. Equal input gives equal output.
#pragma once

#include "base/vector.h"

namespace shell::debug {

// EFI_BAD_BUFFER_SIZE for a source whose size the header cannot hold.
Result<Buffer> CompressBuffer(ByteSpan Source);

}  // namespace shell::debug
