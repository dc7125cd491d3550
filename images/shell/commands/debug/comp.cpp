// comp: compares two files, and shows where they differ.
#include "base/text_builder.h"
#include "shell/commands/debug/commands.h"
#include "shell/commands/debug/file_arguments.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "comp.man"
};

constexpr UINTN BlockSize = 64 * 1024;
constexpr UINTN MostDifferences = 11;

// By the number of bytes that they show.
constexpr StringId DifferenceMessages[] = {Msg::DifferenceOneLong, Msg::DifferenceTwoLong,
                                           Msg::DifferenceThreeLong, Msg::DifferenceFourLong};
constexpr UINTN LongestDifference = std::size(DifferenceMessages);

struct ComparedFile {
  String Name;
  ShellFile File;
  Buffer Block;  // what was read last
};

using FilePair = std::array<ComparedFile, 2>;

Result<ComparedFile> OpenCompared(const Invocation& Call, ZStringView Typed) {
  String Name = TRY(FindInputFile(Call, Typed));
  ShellFile File = TRY(OpenFileArgument(Call, Name, Typed, OpenMode::Read));
  return ComparedFile{std::move(Name), std::move(File), {}};
}

Result<UINT64> SizeOf(const Invocation& Call, const ComparedFile& Compared) {
  const Result<UINT64> Size = Compared.File.Size();
  return Size ? Size : Call.Fail(SHELL_DEVICE_ERROR, Msg::ReadError, Compared.Name);
}

SHELL_STATUS ReadBlocks(const Invocation& Call, FilePair& Files, UINT64 Position, UINTN Length) {
  for (auto& [Name, File, Block] : Files) {
    if (IsError(Block.Resize(Length))) {
      return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
    }
    if (IsError(File.Seek(Position)) || IsError(File.ReadExactly(Block))) {
      return Call.Fail(SHELL_DEVICE_ERROR, Msg::ReadError, Name);
    }
  }
  return SHELL_SUCCESS;
}

// The blocks begin with a difference. They are shown up to the last byte in which they differ.
EFI_STATUS PrintDifference(const Invocation& Call, const FilePair& Files, UINTN Number, UINT64 Position) {
  UINTN Length = Files[0].Block.size();
  while (Length > 1 && Files[0].Block[Length - 1] == Files[1].Block[Length - 1]) {
    --Length;
  }
  Vector<FormatArg> Fields;
  TRY(Fields.Append(Number));
  for (const ComparedFile& Compared : Files) {
    TRY(Fields.Append(Compared.Name));
    TRY(Fields.Append(Position));
    for (UINTN Index = 0; Index < 2 * Length; ++Index) {  // as numbers, and again as characters
      TRY(Fields.Append(Compared.Block[Index % Length]));
    }
  }
  // Written plainly, because the characters may look like colour escapes.
  const String Format = TRY(Call.Text(DifferenceMessages[Length - 1]));
  return ShellLibWriteText(TRY(AppendFormatToPoolStringV({}, Format, std::span<const FormatArg>(Fields))));
}

SHELL_STATUS CompareContents(Invocation& Call, FilePair& Files, UINT64 Size) {
  UINTN Differences = 0;
  for (UINT64 Position = 0; Position < Size && Differences < MostDifferences;) {
    TRY(Call.CheckBreak());
    TRY(ReadBlocks(Call, Files, Position, std::min(BlockSize, Size - Position)));
    const Buffer& Block = Files[0].Block;
    const UINT8* Unequal = std::ranges::mismatch(Block, Files[1].Block).in1;
    Position += Unequal - Block.begin();
    if (Unequal != Block.end()) {
      TRY(ReadBlocks(Call, Files, Position, std::min(LongestDifference, Size - Position)));
      Ignore(PrintDifference(Call, Files, ++Differences, Position));
      Position += LongestDifference;
    }
  }
  Call.Print(Differences == 0 ? StringId(Msg::NoDifferences) : Msg::DifferencesFound);
  return Differences == 0 ? SHELL_SUCCESS : SHELL_NOT_EQUAL;
}

SHELL_STATUS CompCommandHandler(Invocation& Call) {
  Result<ComparedFile> First = OpenCompared(Call, Call.Arguments()[0]);
  Result<ComparedFile> Second = OpenCompared(Call, Call.Arguments()[1]);
  TRY(StatusOf(First));
  TRY(StatusOf(Second));
  FilePair Files{std::move(*First), std::move(*Second)};

  Call.Print(Msg::CompareTitle, Files[0].Name, Files[1].Name);
  const UINT64 Size = TRY(SizeOf(Call, Files[0]));
  if (TRY(SizeOf(Call, Files[1])) != Size) {
    Call.Print(Msg::SizeMismatch);
    return SHELL_NOT_EQUAL;
  }
  return CompareContents(Call, Files, Size);
}

}  // namespace

constexpr CommandDescription CompCommand{
    .Name = u"comp",
    .Handler = CompCommandHandler,
    .Help = {Msg::CompPage, Page},
    .Arguments = Exactly(2),
};

}  // namespace shell::debug
