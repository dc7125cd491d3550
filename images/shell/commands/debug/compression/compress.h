// The compressor for the UEFI compression format. Equal input gives equal output.
#pragma once

#include "base/function_ref.h"
#include "base/vector.h"

namespace shell::debug {

inline bool NeverCancelled() { return false; }

// EFI_BAD_BUFFER_SIZE for a source whose size the header cannot hold. IsCancelled is asked as the work goes
// on, about once in 16 KiB of the source, and EFI_ABORTED ends it.
Result<Buffer> CompressBuffer(ByteSpan Source, FunctionRef<bool()> IsCancelled = NeverCancelled);

}  // namespace shell::debug
