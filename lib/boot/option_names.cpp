#include "boot/option_names.h"

#include "base/text.h"

namespace {

struct TypeNames {
  std::u16string_view Prefix;
  ZStringView OrderVariable;
};

constexpr std::array<TypeNames, 4> Names{{
    {u"Driver", u"DriverOrder"},
    {u"SysPrep", u"SysPrepOrder"},
    {u"Boot", u"BootOrder"},
    {u"PlatformRecovery", u""},
}};

constexpr UINTN NumberDigits = 4;

// UEFI allows upper-case digits only.
std::optional<UINT8> BmHexCharToValue(CHAR16 Char) {
  const bool Valid = IsHexDigitChar(Char) && Char == UpcaseChar(Char);
  return Valid ? std::optional(InternalHexCharToUintn(Char)) : std::nullopt;
}

std::optional<UINT16> ParseOptionNumber(std::u16string_view Digits) {
  UINT16 Number = 0;
  for (const CHAR16 Digit : Digits) {
    const std::optional<UINT8> Value = BmHexCharToValue(Digit);
    if (!Value) {
      return std::nullopt;
    }
    Number = static_cast<UINT16>(Number * 16 + *Value);
  }
  return Number;
}

}  // namespace

ZStringView OrderVariableName(LOAD_OPTION_TYPE Type) { return Names[Type].OrderVariable; }

LoadOptionName LoadOptionVariableName(LOAD_OPTION_TYPE Type, UINT16 Number) {
  return LoadOptionName(u"%s%04x", Names[Type].Prefix, Number);
}

std::optional<LoadOptionId> BmParseLoadOptionVariableName(std::u16string_view Name) {
  for (UINT32 Type = 0; Type < Names.size(); ++Type) {
    std::u16string_view Digits = Name;
    if (ConsumePrefix(Digits, Names[Type].Prefix) && Digits.size() == NumberDigits) {
      if (const std::optional<UINT16> Number = ParseOptionNumber(Digits)) {
        return LoadOptionId{LOAD_OPTION_TYPE{Type}, *Number};
      }
    }
  }
  return std::nullopt;
}
