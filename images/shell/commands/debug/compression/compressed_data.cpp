#include "shell/commands/debug/compression/compressed_data.h"

namespace shell::debug {

Result<CompressedData> CompressedData::Inspect(EFI_DECOMPRESS_PROTOCOL& Decoder, ByteSpan Bytes) {
  if (Bytes.empty() || Bytes.size() > UINT32_MAX) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  CompressedData Data(Decoder, Bytes);
  TRY(Decoder.GetInfo(&Decoder, Bytes.data(), static_cast<UINT32>(Bytes.size()), &Data.mOriginalSize,
                      &Data.mScratchSize));
  return Data;
}

Result<Buffer> CompressedData::Decompress() const {
  Buffer Original = TRY(Buffer::OfSize(mOriginalSize));
  Buffer Scratch = TRY(Buffer::OfSize(mScratchSize));
  TRY(mDecoder->Decompress(mDecoder, mBytes.data(), static_cast<UINT32>(mBytes.size()), Original.data(),
                           mOriginalSize, Scratch.data(), mScratchSize));
  return Original;
}

}  // namespace shell::debug
