#include "services/decompress/decompress.h"

#include "base/byte_reader.h"
#include "services/common/sole_protocol.h"
#include "services/decompress/decoder.h"

namespace services {
namespace {

struct CompressedStream {
  ByteSpan Blocks;
  UINT32 UncompressedSize;
};

Result<CompressedStream> ReadHeader(const void* Source, UINT32 SourceSize) {
  ByteReader Reader(BytesAt(Source, Source == nullptr ? 0 : SourceSize));
  const auto Header = TRY(Reader.Read<compression::Header>());
  return CompressedStream{TRY(Reader.Take(Header.CompressedSize)), Header.UncompressedSize};
}

// The caller's scratch buffer may lie at any address.
constexpr UINT32 NeededScratch = sizeof(DecoderCodes) + alignof(DecoderCodes) - 1;

EFI_STATUS GetInfo(EFI_DECOMPRESS_PROTOCOL*, const void* Source, UINT32 SourceSize, UINT32* DestinationSize,
                   UINT32* ScratchSize) {
  if (DestinationSize == nullptr || ScratchSize == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *DestinationSize = TRY(ReadHeader(Source, SourceSize)).UncompressedSize;
  *ScratchSize = NeededScratch;
  return EFI_SUCCESS;
}

EFI_STATUS Decompress(EFI_DECOMPRESS_PROTOCOL*, const void* Source, UINT32 SourceSize, void* Destination,
                      UINT32 DestinationSize, void* Scratch, UINT32 ScratchSize) {
  const CompressedStream Stream = TRY(ReadHeader(Source, SourceSize));
  if (DestinationSize != Stream.UncompressedSize || (Destination == nullptr && DestinationSize != 0) ||
      Scratch == nullptr || ScratchSize < NeededScratch) {
    return EFI_INVALID_PARAMETER;
  }
  void* Aligned = static_cast<UINT8*>(Scratch) + -reinterpret_cast<UINTN>(Scratch) % alignof(DecoderCodes);
  return DecodeBlocks(Stream.Blocks, MutableBytesAt(Destination, DestinationSize),
                      *new (Aligned) DecoderCodes);
}

constexpr EFI_DECOMPRESS_PROTOCOL Interface{GetInfo, Decompress};
constinit SoleProtocol gProtocol(Interface);

}  // namespace

EFI_STATUS InstallDecompress() { return StatusOf(gProtocol.Install()); }

void RemoveDecompress() { gProtocol.Remove(); }

}  // namespace services
