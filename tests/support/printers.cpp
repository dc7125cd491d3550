/*
 * Prints statuses and GUIDs with the firmware's own formatter, for use in test messages.
 */
#include "support/printers.h"

#include "base/format.h"

namespace {

void Print(std::ostream& Out, std::string_view Format, FormatArg Value) {
  std::array<CHAR8, 64> Text;
  AsciiStrFormatV(Text, Format, {Value});
  Out << Text.data();
}

}  // namespace

void PrintTo(EFI_STATUS Status, std::ostream* Out) { Print(*Out, "%r", Status); }

// The suffix tells a shell status from an EFI one.
void PrintTo(SHELL_STATUS Status, std::ostream* Out) { Print(*Out, "%r (shell)", ToEfiStatus(Status)); }

void PrintTo(const EFI_GUID& Guid, std::ostream* Out) { Print(*Out, "%g", Guid); }
