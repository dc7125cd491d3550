// Looking at text: character classes, comparing, trimming, splitting, and reading numbers.
// Case is that of ASCII here; base/collation.h has the firmware's idea of it.
#pragma once

#include <iterator>
#include <optional>

#include "base/text_view.h"

// An 8-bit character converts to CHAR16 without loss, so these serve both widths.
constexpr bool IsDecimalDigitChar(CHAR16 Char) { return Char >= u'0' && Char <= u'9'; }

template <typename Char>
constexpr Char UpcaseChar(Char Character) {
  return Character >= 'a' && Character <= 'z' ? static_cast<Char>(Character - ('a' - 'A')) : Character;
}

template <typename Char>
constexpr Char DowncaseChar(Char Character) {
  return Character >= 'A' && Character <= 'Z' ? static_cast<Char>(Character + ('a' - 'A')) : Character;
}

constexpr bool IsHexDigitChar(CHAR16 Char) {
  return IsDecimalDigitChar(Char) || (UpcaseChar(Char) >= u'A' && UpcaseChar(Char) <= u'F');
}

// Char is a hexadecimal digit.
constexpr UINT8 InternalHexCharToUintn(CHAR16 Char) {
  return static_cast<UINT8>(IsDecimalDigitChar(Char) ? Char - u'0' : UpcaseChar(Char) - u'A' + 10);
}

constexpr bool AsciiIsDecimalDigitChar(CHAR8 Char) { return IsDecimalDigitChar(Char); }
constexpr bool AsciiIsHexDigitChar(CHAR8 Char) { return IsHexDigitChar(Char); }
constexpr CHAR8 AsciiUpcaseChar(CHAR8 Char) { return UpcaseChar(Char); }
constexpr UINT8 InternalAsciiHexDigitValue(CHAR8 Char) { return InternalHexCharToUintn(Char); }

bool EqualsIgnoreCase(std::u16string_view First, std::u16string_view Second);
bool StartsWithIgnoreCase(std::u16string_view Text, std::u16string_view Prefix);
bool EndsWithIgnoreCase(std::u16string_view Text, std::u16string_view Suffix);

inline constexpr std::u16string_view Blanks = u" \t";

std::u16string_view TrimStart(std::u16string_view Text, std::u16string_view Unwanted = Blanks);
std::u16string_view TrimEnd(std::u16string_view Text, std::u16string_view Unwanted = Blanks);
std::u16string_view Trim(std::u16string_view Text, std::u16string_view Unwanted = Blanks);

// Removes Prefix from the front of Text, if it is there.
bool ConsumePrefix(std::u16string_view& Text, std::u16string_view Prefix);

// Removes and gives what precedes the first Separator (everything, if there is none). The separator goes too.
template <typename Char>
constexpr std::basic_string_view<Char> TakeUntil(std::basic_string_view<Char>& Text, Char Separator) {
  const auto Piece = Text.substr(0, Text.find(Separator));
  Text.remove_prefix(std::min(Piece.size() + 1, Text.size()));
  return Piece;
}

// The pieces between separators, for a range-for: `for (auto Name : Split(Path, u'\\'))`. Empty pieces
// are passed over.
template <typename Char>
class Split {
public:
  using Text = std::basic_string_view<Char>;

  constexpr Split(std::type_identity_t<Text> Whole, Char Separator) : mRest(Whole), mSeparator(Separator) {
    ++*this;
  }

  constexpr Split begin() const { return *this; }
  constexpr std::default_sentinel_t end() const { return {}; }
  constexpr Text operator*() const { return mPiece; }
  constexpr bool operator==(std::default_sentinel_t) const { return mPiece.empty(); }
  constexpr Split& operator++() {
    do {
      mPiece = TakeUntil(mRest, mSeparator);
    } while (mPiece.empty() && !mRest.empty());
    return *this;
  }

private:
  Text mRest;
  Text mPiece;
  Char mSeparator;
};

// The forgiving converters. They skip blanks (and "0x", for hexadecimal), read digits up to the first
// other character, wrap on overflow, and give 0 where there is no number.
UINT64 DecimalStrToUint64(std::u16string_view Text);
UINT64 HexStrToUint64(std::u16string_view Text);
UINTN AsciiDecimalStrToUintn(std::string_view Text);
UINTN AsciiHexStrToUintn(std::string_view Text);
inline UINTN DecimalStrToUintn(std::u16string_view Text) { return DecimalStrToUint64(Text); }
inline UINTN HexStrToUintn(std::u16string_view Text) { return HexStrToUint64(Text); }

// The strict converter: nothing but one or more digits of the radix (10 or 16), and a value that fits.
std::optional<UINT64> ParseDigits(std::u16string_view Digits, UINT32 Radix);
std::optional<UINT64> ParseDigits(std::string_view Digits, UINT32 Radix);
