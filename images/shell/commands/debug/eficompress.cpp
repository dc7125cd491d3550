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
  ShellFile Output = TRY(OpenFileArgument(Call, OutputName, OutputName, OpenMode::Create));

  // The input is closed before anything is written, since it may be the output too.
  const Result<Buffer> Original = TRY(std::move(Input)).ReadAll();
  if (!Original && Original.error() != EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::ReadError, InputName);
  }
  const Result<Buffer> Compressed =
      Original ? CompressBuffer(*Original, [&] { return Call.BreakRequested(); }) : Failure(Original.error());
  if (!Compressed) {
    return ReportCodingFailure(Call, Msg::CannotCompress, Compressed.error());
  }
  return WriteOutputFile(Call, std::move(Output), OutputName, *Compressed);
}

}  // namespace

constexpr CommandDescription EfiCompressCommand{
    .Name = u"eficompress",
    .Handler = EfiCompressCommandHandler,
    .Help = {Msg::EfiCompressPage, Page},
    .Arguments = Exactly(2),
};

}  // namespace shell::debug
