#include "shell/commands/debug/compression/compress.h"

#include "shell/commands/debug/compression/block_writer.h"
#include "shell/commands/debug/compression/match_finder.h"

namespace shell::debug {
namespace {

constexpr UINTN CancelInterval = 16 * 1024;

// A match is taken only if the one that begins a byte later is no longer.
EFI_STATUS FindSymbols(MatchFinder& Text, BlockWriter& Blocks, FunctionRef<bool()> IsCancelled) {
  for (UINTN LookAt = Text.Left(); !Text.AtEnd();) {
    if (Text.Left() <= LookAt) {
      if (IsCancelled()) {
        return EFI_ABORTED;
      }
      LookAt = Text.Left() - std::min(Text.Left(), CancelInterval);
    }
    const UINT8 Byte = Text.CurrentByte();
    const Match Here = Text.CurrentMatch();
    Text.Advance(1);
    if (Here.Length < compression::ShortestMatch || Text.CurrentMatch().Length > Here.Length) {
      Blocks.AddLiteral(Byte);
    } else {
      Blocks.AddMatch(Here.Length, Here.Distance);
      Text.Advance(Here.Length - 1);
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

Result<Buffer> CompressBuffer(ByteSpan Source, FunctionRef<bool()> IsCancelled) {
  if (Source.size() > UINT32_MAX) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  ByteWriter Output;
  Output.Write(compression::Header{});

  const Owned<MatchFinder> Text = TRY(New<MatchFinder>(Source));
  const Owned<BlockWriter> Blocks = TRY(BlockWriter::Create(Output));
  TRY(FindSymbols(*Text, *Blocks, IsCancelled));
  Blocks->Finish();
  TRY(Output.Write<UINT8>(0).Status());

  const auto CompressedSize = static_cast<UINT32>(Output.size() - sizeof(compression::Header));
  return Output.Patch(0, compression::Header{CompressedSize, static_cast<UINT32>(Source.size())}).Finish();
}

}  // namespace shell::debug
