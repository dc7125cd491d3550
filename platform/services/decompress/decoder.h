// Decodes the UEFI compression format. It trusts nothing: whatever no compressor could have written gives
// EFI_INVALID_PARAMETER.
#pragma once

#include "services/decompress/prefix_code.h"

namespace services {

// The codes of the current block. They are too large for the stack.
struct DecoderCodes {
  PrefixCode CodeLengths;
  PrefixCode LiteralsAndLengths;
  PrefixCode Positions;
};

// Fills all of Output.
EFI_STATUS DecodeBlocks(ByteSpan Blocks, MutableByteSpan Output, DecoderCodes& Codes);

}  // namespace services
