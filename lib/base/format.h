// The print engine. It reads its format at run time, since most formats come from string packages, and
// it never allocates. Its arguments carry their types, so a wrong format prints nonsense but reads nothing
// that it was not given.
//
//   %s %S %a  text of either width     %d %u  decimal           %g  GUID      %r  status name
//   %c        a character              %x %X  upper-case hex    %t  time      %p  pointer
//
// Flags: - + blank , 0, a width, a .precision, * for either, and l or L. Without l a number has 32 bits.
// %X is %x with zero fill. A precision both cuts and pads text. '\n' comes out as "\r\n".
#pragma once

#include <initializer_list>

#include "base/string.h"

// One argument. It refers to what it was made from, and must not outlive that.
class FormatArg {
public:
  enum class Kind : UINT8 { Number, WideText, NarrowText, Guid, Time };

  template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
  constexpr FormatArg(T Number) : mValue(static_cast<UINT64>(Number)), mKind(Kind::Number) {}
  constexpr FormatArg(std::nullptr_t) : FormatArg(0) {}
  FormatArg(const void* Address) : FormatArg(Kind::Number, Address) {}
  FormatArg(const CHAR16* Text) : FormatArg(Kind::WideText, Text) {}
  FormatArg(const CHAR8* Text) : FormatArg(Kind::NarrowText, Text) {}
  FormatArg(std::u16string_view Text) : FormatArg(Kind::WideText, Text.data(), Text.size()) {}
  FormatArg(std::string_view Text) : FormatArg(Kind::NarrowText, Text.data(), Text.size()) {}
  FormatArg(const String& Text) : FormatArg(Kind::WideText, Text.data(), Text.size()) {}
  FormatArg(const AsciiString& Text) : FormatArg(Kind::NarrowText, Text.data(), Text.size()) {}
  FormatArg(PackedText Text) : FormatArg(Kind::WideText, Text.Bytes().data(), Text.size()) {}
  FormatArg(const EFI_GUID* Guid) : FormatArg(Kind::Guid, Guid) {}
  FormatArg(const EFI_GUID& Guid) : FormatArg(Kind::Guid, &Guid) {}
  FormatArg(const EFI_TIME* Time) : FormatArg(Kind::Time, Time) {}
  FormatArg(const EFI_TIME& Time) : FormatArg(Kind::Time, &Time) {}

  Kind Type() const { return mKind; }
  UINT64 Number() const { return mValue; }
  const void* Address() const { return reinterpret_cast<const void*>(mValue); }

  // Text ends at its terminator, and after this many characters at the latest.
  UINTN Limit() const { return mLimit; }

private:
  FormatArg(Kind Type, const void* Address, UINTN Limit = UINT32_MAX)
      : mValue(reinterpret_cast<UINTN>(Address)), mLimit(static_cast<UINT32>(Limit)), mKind(Type) {}

  UINT64 mValue;
  UINT32 mLimit = 0;
  Kind mKind;
};

// The arguments of one call: `{Name, Size}`, or a span of them.
class FormatArgs : public std::span<const FormatArg> {
public:
  constexpr FormatArgs() = default;
  constexpr FormatArgs(std::span<const FormatArg> Arguments) : span(Arguments) {}
  constexpr FormatArgs(std::initializer_list<FormatArg> Arguments)
      : span(Arguments.begin(), Arguments.size()) {}
};

// These write what fits and a terminator, and give the number of characters before the terminator.
UINTN StrFormatV(std::span<CHAR16> Destination, std::u16string_view Format, FormatArgs Arguments);
UINTN AsciiStrFormatV(std::span<CHAR8> Destination, std::string_view Format, FormatArgs Arguments);

template <typename... Types>
UINTN StrFormat(std::span<CHAR16> Destination, std::u16string_view Format, const Types&... Arguments) {
  return StrFormatV(Destination, Format, {Arguments...});
}

template <typename... Types>
UINTN AsciiStrFormat(std::span<CHAR8> Destination, std::string_view Format, const Types&... Arguments) {
  return AsciiStrFormatV(Destination, Format, {Arguments...});
}

// The length of the whole text.
UINTN StrFormatLength(std::u16string_view Format, FormatArgs Arguments);

// A short formatted text that needs no pool memory: `const ShortText<9> Name(u"Boot%04x", Number);`.
// Capacity counts the terminator; what does not fit is cut.
template <UINTN Capacity>
class ShortText {
public:
  template <typename... Types>
  explicit ShortText(std::u16string_view Format, const Types&... Arguments)
      : mLength(StrFormatV(mText, Format, {Arguments...})) {}

  ZStringView View() const { return {mText.data(), mLength}; }
  operator ZStringView() const { return View(); }
  operator FormatArg() const { return View(); }

private:
  std::array<CHAR16, Capacity> mText;
  UINTN mLength;
};
