// Printing straight to a text console.
#pragma once

#include "base/format.h"
#include "base/services.h"
#include "uefi/console.h"

// Prints at most the image's `PcdConsolePrintBufferSize` characters. Gives their number, or 0 on a failure.
UINTN InternalPrintToConsole(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, std::u16string_view Format,
                             FormatArgs Arguments);

template <typename... Types>
UINTN PrintToConsole(std::u16string_view Format, const Types&... Arguments) {
  return InternalPrintToConsole(*gST->ConOut, Format, {Arguments...});
}
