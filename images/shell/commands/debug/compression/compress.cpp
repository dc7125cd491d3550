#include "shell/commands/debug/compression/compress.h"

#include "shell/commands/debug/compression/block_writer.h"
#include "shell/commands/debug/compression/match_finder.h"

namespace shell::debug {
namespace {

// A match is taken only if the one that begins a byte later is no longer.
void FindSymbols(MatchFinder& Text, BlockWriter& Blocks) {
  while (!Text.AtEnd()) {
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
}

}  // namespace

Result<Buffer> CompressBuffer(ByteSpan Source) {
  if (Source.size() > UINT32_MAX) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  ByteWriter Output;
  Output.Write(compression::Header{});

  const Owned<MatchFinder> Text = TRY(New<MatchFinder>(Source));
  const Owned<BlockWriter> Blocks = TRY(BlockWriter::Create(Output));
  FindSymbols(*Text, *Blocks);
  Blocks->Finish();
  TRY(Output.Write<UINT8>(0).Status());

  const auto CompressedSize = static_cast<UINT32>(Output.size() - sizeof(compression::Header));
  return Output.Patch(0, compression::Header{CompressedSize, static_cast<UINT32>(Source.size())}).Finish();
}

}  // namespace shell::debug
