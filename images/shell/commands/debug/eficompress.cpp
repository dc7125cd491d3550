// eficompress: compresses a file into another.
#include "shell/commands/debug/commands.h"
#include "shell/commands/debug/compression/compress.h"
#include "shell/commands/debug/file_arguments.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "eficompress.man"
};

SHELL_STATUS EfiCompressCommandHandler(Invocation& Call) {
  const String InputName = TRY(CheckInputAndOutput(Call));
  const ZStringView OutputName = Call.Arguments()[1];
  Result<ShellFile> Input = OpenFileArgument(Call, InputName, Call.Arguments()[0], OpenMode::Read);
  const bool IsMadeHere = IsOnVolume(OutputName) && ShellLibPathIsFile(OutputName) == EFI_NOT_FOUND;
  Result<ShellFile> Output = OpenFileArgument(Call, OutputName, OutputName, OpenMode::Create);
  // A failure leaves an output that was there as it was before the write, and none that an open made, even
  // one that failed.
  const auto Unmade = [&](SHELL_STATUS Status) {
    if (IsMadeHere) {
      Ignore(Output && *Output ? Output->Delete() : ShellLibDeleteByName(OutputName));
    }
    return Status;
  };
  if (!Input || !Output) {
    return Unmade(SHELL_NOT_FOUND);
  }

  // The input is closed before anything is written, since it may be the output too.
  const Result<Buffer> Original = ShellFile(std::move(*Input)).ReadAll();
  if (!Original && Original.error() != EFI_OUT_OF_RESOURCES) {
    return Unmade(Call.Fail(SHELL_DEVICE_ERROR, Msg::ReadError, InputName));
  }
  const Result<Buffer> Compressed =
      Original ? CompressBuffer(*Original, [&] { return Call.BreakRequested(); }) : Failure(Original.error());
  if (!Compressed) {
    return Unmade(ReportCodingFailure(Call, Msg::CannotCompress, Compressed.error()));
  }
  const SHELL_STATUS Written = WriteOutputFile(Call, std::move(*Output), OutputName, *Compressed);
  return Written == SHELL_SUCCESS ? Written : Unmade(Written);
}

}  // namespace

constexpr CommandDescription EfiCompressCommand{
    .Name = u"eficompress",
    .Handler = EfiCompressCommandHandler,
    .Help = {Msg::EfiCompressPage, Page},
    .Arguments = Exactly(2),
};

}  // namespace shell::debug
