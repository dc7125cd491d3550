#include "shell/framework/hex_dump.h"

#include "base/format.h"
#include "base/function_ref.h"
#include "shell/framework/output.h"

namespace shell {
namespace {

constexpr UINTN BytesPerLine = HexDumpBytesPerLine;
constexpr UINTN ColumnsPerByte = 3;
constexpr UINTN DeepestIndent = 160;

using Line = ShortText<DeepestIndent + 80>;

Line FormatLine(UINTN Indent, UINTN Offset, ByteSpan Bytes) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::array<CHAR8, BytesPerLine * ColumnsPerByte + 1> Values{};
  std::array<CHAR8, BytesPerLine + 1> Characters{};
  for (UINTN Index = 0; Index < Bytes.size(); ++Index) {
    const UINT8 Byte = Bytes[Index];
    Values[Index * ColumnsPerByte] = Digits[Byte / 16];
    Values[Index * ColumnsPerByte + 1] = Digits[Byte % 16];
    Values[Index * ColumnsPerByte + 2] = Index == BytesPerLine / 2 - 1 ? '-' : ' ';
    Characters[Index] = Byte >= ' ' && Byte <= 'z' ? Byte : '.';
  }
  return Line(u"%*a%08X: %-48a *%a*\r\n", std::min(Indent, DeepestIndent), "", Offset, Values.data(),
              Characters.data());
}

EFI_STATUS ForEachLine(UINTN Indent, UINTN Offset, ByteSpan Data, FunctionRef<EFI_STATUS(ZStringView)> Take) {
  for (UINTN Done = 0; Done < Data.size(); Done += BytesPerLine) {
    const ByteSpan Bytes = Data.subspan(Done, std::min(BytesPerLine, Data.size() - Done));
    TRY(Take(FormatLine(Indent, Offset + Done, Bytes)));
  }
  return EFI_SUCCESS;
}

}  // namespace

void ShellCommandHexDump(UINTN Indent, UINTN Offset, ByteSpan Data) {
  Ignore(ForEachLine(Indent, Offset, Data, [](ZStringView Text) { return ShellLibWriteText(Text); }));
}

EFI_STATUS ShellCommandHexDumpToString(String& Destination, UINTN Indent, UINTN Offset, ByteSpan Data) {
  return ForEachLine(Indent, Offset, Data, [&](ZStringView Text) { return Destination.Append(Text); });
}

}  // namespace shell
