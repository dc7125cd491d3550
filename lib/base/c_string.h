// Terminated strings in memory that someone else owns, such as a field of a binary record. Lengths count
// characters; sizes count bytes, with the terminator.
#pragma once

#include "base/text_view.h"

inline constexpr UINTN PcdMaximumUnicodeStringLength = 1'000'000;
inline constexpr UINTN PcdMaximumAsciiStringLength = 1'000'000;

UINTN StrLen(const CHAR16* Text);
UINTN AsciiStrLen(const CHAR8* Text);
inline UINTN StrSize(const CHAR16* Text) { return (StrLen(Text) + 1) * sizeof(CHAR16); }
inline UINTN AsciiStrSize(const CHAR8* Text) { return AsciiStrLen(Text) + 1; }

// MaxSize if no terminator is among that many characters; 0 for null.
UINTN StrLenSafe(const CHAR16* Text, UINTN MaxSize);
UINTN AsciiStrLengthBounded(const CHAR8* Text, UINTN MaxSize);

// The first unequal character of First minus that of Second, or 0.
INTN StrCompare(std::u16string_view First, std::u16string_view Second);
INTN AsciiStrCompare(std::string_view First, std::string_view Second);

inline INTN StrNCompare(std::u16string_view First, std::u16string_view Second, UINTN Length) {
  return StrCompare(First.substr(0, Length), Second.substr(0, Length));
}

inline INTN AsciiStrNCompare(std::string_view First, std::string_view Second, UINTN Length) {
  return AsciiStrCompare(First.substr(0, Length), Second.substr(0, Length));
}

// Where Wanted first stands in Text, or null.
const CHAR16* StrStr(ZStringView Text, std::u16string_view Wanted);

// The bounded routines. Each stores Source (at most Length characters of it) and a terminator, or leaves
// Destination untouched, fails an assertion and gives:
//   EFI_INVALID_PARAMETER  for a null pointer, an empty destination or a size above the limit
//   EFI_BAD_BUFFER_SIZE    when appending to a destination without a terminator
//   EFI_BUFFER_TOO_SMALL   if the result does not fit
//   EFI_ACCESS_DENIED      if the two overlap
EFI_STATUS StrCopySafe(std::span<CHAR16> Destination, const CHAR16* Source);
EFI_STATUS StrNCopySafe(std::span<CHAR16> Destination, const CHAR16* Source, UINTN Length);
EFI_STATUS StrAppendSafe(std::span<CHAR16> Destination, const CHAR16* Source);
EFI_STATUS StrNAppendSafe(std::span<CHAR16> Destination, const CHAR16* Source, UINTN Length);
EFI_STATUS AsciiStrCopySafe(std::span<CHAR8> Destination, const CHAR8* Source);
EFI_STATUS AsciiStrNCopySafe(std::span<CHAR8> Destination, const CHAR8* Source, UINTN Length);
EFI_STATUS AsciiStrAppendSafe(std::span<CHAR8> Destination, const CHAR8* Source);
EFI_STATUS AsciiStrToStrSafe(const CHAR8* Source, std::span<CHAR16> Destination);

// Keeps the low byte of each character.
EFI_STATUS StrToAsciiSafe(const CHAR16* Source, std::span<CHAR8> Destination);
