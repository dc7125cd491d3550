// efidecompress: decompresses a file into another.
#include "base/protocol.h"
#include "shell/commands/debug/commands.h"
#include "shell/commands/debug/compression/compressed_data.h"
#include "shell/commands/debug/file_arguments.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "efidecompress.man"
};

SHELL_STATUS EfiDecompressCommandHandler(Invocation& Call) {
  const String InputName = TRY(CheckInputAndOutput(Call));
  const Result<Buffer> Input =
      TRY(OpenFileArgument(Call, InputName, Call.Arguments()[0], OpenMode::Read)).ReadAll();
  if (!Input && Input.error() != EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::ReadError, InputName);
  }
  const Result<EFI_DECOMPRESS_PROTOCOL*> Decoder = LocateProtocol<EFI_DECOMPRESS_PROTOCOL>();
  if (!Decoder) {
    return ReportCodingFailure(Call, Msg::CannotDecompress, Decoder.error());
  }
  const Result<CompressedData> Data =
      Input ? CompressedData::Inspect(**Decoder, *Input) : Failure(Input.error());
  if (!Data || Data->OriginalSize() == 0) {
    Call.Print(Msg::NotCompressed, InputName);
    return SHELL_NOT_FOUND;
  }

  const ZStringView OutputName = Call.Arguments()[1];
  Result<ShellFile> Output = ShellLibOpenByName(OutputName, OpenMode::Create);
  if (!Output) {
    Call.Print(Msg::CannotOpenOutput, OutputName, Output.error());
    return SHELL_NOT_FOUND;
  }
  const Result<Buffer> Original = Data->Decompress();
  if (!Original) {
    return ReportCodingFailure(Call, Msg::CannotDecompress, Original.error());
  }
  return WriteOutputFile(Call, std::move(*Output), OutputName, *Original);
}

}  // namespace

constexpr CommandDescription EfiDecompressCommand{
    .Name = u"efidecompress",
    .Handler = EfiDecompressCommandHandler,
    .Help = {Msg::EfiDecompressPage, Page},
    .Arguments = Exactly(2),
};

}  // namespace shell::debug
