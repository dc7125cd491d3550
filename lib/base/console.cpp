#include "base/console.h"

UINTN InternalPrintToConsole(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, std::u16string_view Format,
                             FormatArgs Arguments) {
  const UINTN Length = std::min(StrFormatLength(Format, Arguments), gImage.PcdConsolePrintBufferSize);

  // Most prints are a line or less, and need no pool memory.
  std::array<CHAR16, 160> Short;
  Vector<CHAR16> Long;
  if (Length == 0 || (Length >= Short.size() && IsError(Long.Resize(Length + 1)))) {
    return 0;
  }
  const std::span Text(Long.empty() ? Short.data() : Long.data(), Length + 1);
  StrFormatV(Text, Format, Arguments);
  return IsError(Console.OutputString(&Console, Text.data())) ? 0 : Length;
}
