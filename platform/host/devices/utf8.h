// Between the firmware's UCS-2 and the UTF-8 of terminals, file names and tests.
#pragma once

#include <string>
#include <string_view>

#include "uefi/types.h"

namespace host {

inline constexpr CHAR16 ReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(char32_t Character) { return Character >= 0xD800 && Character <= 0xDFFF; }

// The length of the sequence that begins with this byte; 1 if none can.
UINTN Utf8SequenceLength(char Lead);

// What the other encoding cannot hold, or is malformed, becomes the replacement character.
std::string ToUtf8(std::u16string_view Text);
// The same, at the end of what is there, so that a buffer that is written again and again is not made anew.
void AppendUtf8(CHAR16 Unit, std::string& To);
std::u16string FromUtf8(std::string_view Text);

}  // namespace host
