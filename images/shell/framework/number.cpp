#include "shell/framework/number.h"

namespace shell {
namespace {

// Skips leading zeros and, if there was one, an 'x'. Tells whether it met that.
bool ConsumeZerosAndHexMark(std::u16string_view& Text) {
  const bool HasZero = Text.starts_with(u'0');
  Text = TrimStart(Text, u"0");
  return HasZero && (ConsumePrefix(Text, u"x") || ConsumePrefix(Text, u"X"));
}

Result<UINT64> ValueOfLeadingDigits(std::u16string_view Text, UINT32 Radix) {
  const auto End = std::ranges::find_if_not(Text, Radix == 16 ? IsHexDigitChar : IsDecimalDigitChar);
  const std::u16string_view Digits(Text.begin(), End);
  if (const std::optional<UINT64> Value = Digits.empty() ? 0 : ParseDigits(Digits, Radix)) {
    return *Value;
  }
  return Failure(EFI_DEVICE_ERROR);
}

}  // namespace

bool ShellLibCheckNumberText(std::u16string_view Text, NumberRules Rules) {
  ConsumePrefix(Text, u"-");
  const bool Hex = ConsumeZerosAndHexMark(Text) || Rules.ForceHex;
  return std::ranges::all_of(Rules.StopAtSpace ? TakeUntil(Text, u' ') : Text, [&](CHAR16 Character) {
    return (Hex ? IsHexDigitChar(Character) : IsDecimalDigitChar(Character)) ||
           (Rules.TimeNumbers && Character == u':');
  });
}

Result<UINT64> ShellLibTextToUint64(std::u16string_view Text, NumberRules Rules) {
  Rules.TimeNumbers = false;
  // Text that is not decimal is read as hexadecimal; a check that passed holds as it is.
  bool IsNumber = ShellLibCheckNumberText(Text, Rules);
  if (!IsNumber && !Rules.ForceHex) {
    Rules.ForceHex = true;
    IsNumber = ShellLibCheckNumberText(Text, Rules);
  }
  // Only leading blanks can make the text without them read differently.
  const std::u16string_view Number = TrimStart(Text, u" ");
  if (Number.empty() || !IsNumber ||
      (Number.size() != Text.size() && !ShellLibCheckNumberText(Number, Rules))) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  std::u16string_view Digits = Number;
  return ConsumeZerosAndHexMark(Digits) || Rules.ForceHex ? ShellLibHexTextToUint64(Number, Rules.StopAtSpace)
                                                          : ShellLibDecimalTextToUint64(Number);
}

Result<UINT64> ShellLibDecimalTextToUint64(std::u16string_view Text) {
  return ValueOfLeadingDigits(TrimStart(Text), 10);
}

Result<UINT64> ShellLibHexTextToUint64(std::u16string_view Text, bool StopAtSpace) {
  Text = TrimStart(Text);
  ConsumeZerosAndHexMark(Text);
  if (Text.starts_with(u' ') && !StopAtSpace) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return ValueOfLeadingDigits(Text, 16);
}

UINTN ShellLibTextToUintn(std::u16string_view Text) {
  return ShellLibTextToUint64(Text, {.StopAtSpace = true}).value_or(NotANumber);
}

UINTN ShellLibHexTextToUintn(std::u16string_view Text) {
  return ShellLibTextToUint64(Text, {.ForceHex = true, .StopAtSpace = true}).value_or(NotANumber);
}

}  // namespace shell
