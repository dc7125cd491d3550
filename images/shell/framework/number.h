// Numbers as users type them: decimal, unless they begin with "0x" or hold a hexadecimal letter.
// A text that is no number gives EFI_INVALID_PARAMETER, and one beyond 64 bits EFI_DEVICE_ERROR.
#pragma once

#include "base/result.h"
#include "base/text.h"

namespace shell {

struct NumberRules {
  bool ForceHex = false;
  bool StopAtSpace = false;  // the number ends at the first blank
  bool TimeNumbers = false;  // ':' counts as a digit; only the check knows this rule
};

// Looks only at the characters. It is lax: "", "-", "0x" and "-5" all pass.
bool ShellLibCheckNumberText(std::u16string_view Text, NumberRules Rules = {});

// A number with a '-' gives 0, so whoever accepts a sign takes it off first.
Result<UINT64> ShellLibTextToUint64(std::u16string_view Text, NumberRules Rules = {});

inline bool ShellLibIsNumberText(std::u16string_view Text, NumberRules Rules = {}) {
  return ShellLibTextToUint64(Text, Rules).has_value();
}

// These read digits up to the first other character, without the check.
Result<UINT64> ShellLibDecimalTextToUint64(std::u16string_view Text);
Result<UINT64> ShellLibHexTextToUint64(std::u16string_view Text, bool StopAtSpace = false);

// These stop at a blank, and give `NotANumber` for any failure.
inline constexpr UINTN NotANumber = SIZE_MAX;
UINTN ShellLibTextToUintn(std::u16string_view Text);
UINTN ShellLibHexTextToUintn(std::u16string_view Text);

}  // namespace shell
