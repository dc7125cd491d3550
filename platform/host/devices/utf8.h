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
// The longest sequence that one UTF-16 unit becomes.
inline constexpr UINTN LongestUtf8Sequence = 3;
// Writes the sequence of one unit at To, for those who encode many at once, and gives the end of what it
// wrote.
char* EncodeUtf8(CHAR16 Unit, char* To);
std::u16string FromUtf8(std::string_view Text);

}  // namespace host
