// Data in the UEFI compression format, which the firmware's decompress protocol decodes.
#pragma once

#include "base/vector.h"
#include "uefi/decompress.h"

namespace shell::debug {

// It refers to the bytes that it was made from.
class CompressedData {
public:
  // Looks only at the header.
  static Result<CompressedData> Inspect(EFI_DECOMPRESS_PROTOCOL& Decoder, ByteSpan Bytes);

  UINT32 OriginalSize() const { return mOriginalSize; }
  Result<Buffer> Decompress() const;

private:
  CompressedData(EFI_DECOMPRESS_PROTOCOL& Decoder, ByteSpan Bytes) : mDecoder(&Decoder), mBytes(Bytes) {}

  EFI_DECOMPRESS_PROTOCOL* mDecoder;
  ByteSpan mBytes;
  UINT32 mOriginalSize = 0;
  UINT32 mScratchSize = 0;
};

}  // namespace shell::debug
