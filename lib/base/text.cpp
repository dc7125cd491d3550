#include "base/text.h"

namespace {

bool IsDigitOf(CHAR16 Char, UINT32 Radix) {
  return IsHexDigitChar(Char) && InternalHexCharToUintn(Char) < Radix;
}

template <typename Char>
UINT64 ReadLeadingNumber(std::basic_string_view<Char> Text, UINT32 Radix) {
  while (Text.starts_with(Char{' '}) || Text.starts_with(Char{'\t'})) {
    Text.remove_prefix(1);
  }
  const UINTN Zeros = std::min(Text.find_first_not_of(Char{'0'}), Text.size());
  Text.remove_prefix(Zeros);
  if (Radix == 16 && Zeros > 0 && !Text.empty() && UpcaseChar(Text.front()) == 'X') {
    Text.remove_prefix(1);
  }

  UINT64 Value = 0;
  for (const Char Digit : Text) {
    if (!IsDigitOf(Digit, Radix)) {
      break;
    }
    Value = Value * Radix + InternalHexCharToUintn(Digit);
  }
  return Value;
}

template <typename Char>
std::optional<UINT64> ReadExactNumber(std::basic_string_view<Char> Digits, UINT32 Radix) {
  UINT64 Value = 0;
  for (const Char Digit : Digits) {
    if (!IsDigitOf(Digit, Radix) || Value > (UINT64_MAX - InternalHexCharToUintn(Digit)) / Radix) {
      return std::nullopt;
    }
    Value = Value * Radix + InternalHexCharToUintn(Digit);
  }
  return Digits.empty() ? std::nullopt : std::optional(Value);
}

}  // namespace

bool EqualsIgnoreCase(std::u16string_view First, std::u16string_view Second) {
  return std::ranges::equal(First, Second, {}, UpcaseChar<CHAR16>, UpcaseChar<CHAR16>);
}

bool StartsWithIgnoreCase(std::u16string_view Text, std::u16string_view Prefix) {
  return EqualsIgnoreCase(Text.substr(0, Prefix.size()), Prefix);
}

bool EndsWithIgnoreCase(std::u16string_view Text, std::u16string_view Suffix) {
  return Text.size() >= Suffix.size() && EqualsIgnoreCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

// Most texts have nothing to trim, and a plain walk finds that sooner than a search.
std::u16string_view TrimStart(std::u16string_view Text, std::u16string_view Unwanted) {
  UINTN Start = 0;
  while (Start < Text.size() && Unwanted.contains(Text[Start])) {
    ++Start;
  }
  return Text.substr(Start);
}

std::u16string_view TrimEnd(std::u16string_view Text, std::u16string_view Unwanted) {
  UINTN End = Text.size();
  while (End > 0 && Unwanted.contains(Text[End - 1])) {
    --End;
  }
  return Text.substr(0, End);
}

std::u16string_view Trim(std::u16string_view Text, std::u16string_view Unwanted) {
  return TrimEnd(TrimStart(Text, Unwanted), Unwanted);
}

bool ConsumePrefix(std::u16string_view& Text, std::u16string_view Prefix) {
  if (!Text.starts_with(Prefix)) {
    return false;
  }
  Text.remove_prefix(Prefix.size());
  return true;
}

UINT64 DecimalStrToUint64(std::u16string_view Text) { return ReadLeadingNumber(Text, 10); }
UINT64 HexStrToUint64(std::u16string_view Text) { return ReadLeadingNumber(Text, 16); }
UINTN AsciiDecimalStrToUintn(std::string_view Text) { return ReadLeadingNumber(Text, 10); }
UINTN AsciiHexStrToUintn(std::string_view Text) { return ReadLeadingNumber(Text, 16); }

std::optional<UINT64> ParseDigits(std::u16string_view Digits, UINT32 Radix) {
  return ReadExactNumber(Digits, Radix);
}
std::optional<UINT64> ParseDigits(std::string_view Digits, UINT32 Radix) {
  return ReadExactNumber(Digits, Radix);
}
