// Writing text that has no terminator to a console, as it stands and without allocating.
#pragma once

#include "base/text_view.h"
#include "uefi/console.h"

namespace shell {

EFI_STATUS OutputText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, PackedText Text);

inline EFI_STATUS OutputText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, std::u16string_view Text) {
  return OutputText(Console, PackedText::In(BytesOf(Text)));
}

}  // namespace shell
