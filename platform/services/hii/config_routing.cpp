#include "services/hii/config_routing.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "base/arithmetic.h"
#include "base/function_ref.h"
#include "base/text.h"
#include "base/text_builder.h"
#include "hii/config_string.h"
#include "services/common/unsupported.h"

namespace services {
namespace {

using Protocol = EFI_HII_CONFIG_ROUTING_PROTOCOL;

constexpr UINTN DigitsPerByte = 2;

struct Element {
  std::u16string_view Name;  // "&OFFSET=...&WIDTH=...", as it was written
  UINTN Offset;
  UINTN Width;
  std::u16string_view Value;  // one number, its most significant digit first

  UINTN End() const { return Offset + Width; }
};

enum class Form { Request, Response };

// The value of each hexadecimal digit, and NotADigit for the other characters of ASCII. A value runs to
// thousands of digits, so each is looked at once, with one comparison.
constexpr UINT8 NotADigit = 0xFF;
constexpr auto DigitValues = [] {
  std::array<UINT8, 128> Values{};
  for (UINTN Char = 0; Char < Values.size(); ++Char) {
    Values[Char] = IsHexDigitChar(static_cast<CHAR16>(Char))
                       ? InternalHexCharToUintn(static_cast<CHAR16>(Char))
                       : NotADigit;
  }
  return Values;
}();

constexpr UINT8 DigitValue(CHAR16 Char) { return Char < DigitValues.size() ? DigitValues[Char] : NotADigit; }

// Removes Key and the digits after it, which must reach to the next key or the end.
Result<std::u16string_view> TakeField(std::u16string_view& Text, std::u16string_view Key) {
  if (!ConsumePrefix(Text, Key)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const CHAR16* const First = Text.data();
  const CHAR16* const End = First + Text.size();
  const CHAR16* Next = First;
  while (Next != End && DigitValue(*Next) != NotADigit) {
    ++Next;
  }
  if (Next != End && *Next != u'&') {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const auto Count = static_cast<UINTN>(Next - First);
  const std::u16string_view Digits = Text.substr(0, Count);
  Text.remove_prefix(Count);
  return Digits;
}

Result<UINTN> TakeNumber(std::u16string_view& Text, std::u16string_view Key) {
  const std::optional<UINT64> Number = ParseDigits(TRY(TakeField(Text, Key)), 16);
  if (!Number) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return *Number;
}

Result<std::u16string_view> TakeHeader(std::u16string_view& Text) {
  const std::u16string_view Whole = Text;
  TRY(TakeField(Text, u"GUID="));
  TRY(TakeField(Text, u"&NAME="));
  TRY(TakeField(Text, u"&PATH="));
  return Whole.substr(0, Whole.size() - Text.size());
}

Result<Element> TakeElement(std::u16string_view& Text, Form Expected) {
  const std::u16string_view Whole = Text;
  Element Taken{};
  Taken.Offset = TRY(TakeNumber(Text, u"&OFFSET="));
  Taken.Width = TRY(TakeNumber(Text, u"&WIDTH="));
  Taken.Name = Whole.substr(0, Whole.size() - Text.size());
  if (Taken.Width == 0 || !CheckedAdd(Taken.Offset, Taken.Width)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  if (Expected == Form::Response) {
    const std::u16string_view Digits = TRY(TakeField(Text, u"&VALUE="));
    Taken.Value = TrimStart(Digits, u"0");
    if (Digits.empty() || DivideRoundingUp(Taken.Value.size(), DigitsPerByte) > Taken.Width) {
      return Failure(EFI_INVALID_PARAMETER);
    }
  }
  return Taken;
}

// Leaves Progress at the '&' of the element that failed, or else at the end of the text.
EFI_STATUS ForEachElement(std::u16string_view Text, Form Expected, const CHAR16*& Progress,
                          FunctionRef<EFI_STATUS(const Element&)> Visit) {
  for (Progress = Text.data(); !Text.empty(); Progress = Text.data()) {
    TRY(Visit(TRY(TakeElement(Text, Expected))));
  }
  return EFI_SUCCESS;
}

// The digits are checked already, and fit. The last two make the first byte, and missing ones count as
// zeros.
void StoreValue(MutableByteSpan Bytes, std::u16string_view Digits) {
  const UINT8* const Values = DigitValues.data();
  const CHAR16* Next = Digits.data() + Digits.size();
  UINT8* Byte = Bytes.data();
  for (UINTN Pairs = Digits.size() / 2; Pairs > 0; --Pairs, Next -= 2) {
    *Byte++ = static_cast<UINT8>(Values[Next[-2]] << 4 | Values[Next[-1]]);
  }
  if (Digits.size() % 2 != 0) {
    *Byte++ = Values[Digits[0]];
  }
  std::fill(Byte, Bytes.data() + Bytes.size(), UINT8{0});
}

EFI_STATUS BlockToConfig(const Protocol*, const CHAR16* Request, const UINT8* Block, UINTN BlockSize,
                         CHAR16** Config, const CHAR16** Progress) {
  if (Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Request;
  if (Request == nullptr || Block == nullptr || Config == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Config = nullptr;

  std::u16string_view Rest = Request;
  TextBuilder Response;
  Response.Append(TRY(TakeHeader(Rest)));
  TRY(ForEachElement(Rest, Form::Request, *Progress, [&](const Element& Wanted) {
    if (Wanted.End() > BlockSize) {
      return EFI_DEVICE_ERROR;
    }
    AppendConfigValue(Response.Append(Wanted.Name), BytesAt(Block + Wanted.Offset, Wanted.Width));
    return Response.Status();
  }));
  *Config = TRY(TRY(Response.Finish()).Release());
  return EFI_SUCCESS;
}

EFI_STATUS ConfigToBlock(const Protocol*, const CHAR16* Response, UINT8* Block, UINTN* BlockSize,
                         const CHAR16** Progress) {
  if (Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Response;
  if (Response == nullptr || BlockSize == nullptr || (Block == nullptr && *BlockSize != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  std::u16string_view Rest = Response;
  TRY(TakeHeader(Rest));

  // The whole text is checked first, so that a failure leaves the block as it was. The elements of a short
  // response, as that of a whole block is, are kept from the check rather than read again.
  constexpr UINTN MostKept = 8;
  std::array<Element, MostKept> Kept;
  UINTN Count = 0;
  UINTN Needed = 0;
  TRY(ForEachElement(Rest, Form::Response, *Progress, [&](const Element& Given) {
    Needed = std::max(Needed, Given.End());
    if (Count < Kept.size()) {
      Kept[Count] = Given;
    }
    ++Count;
    return EFI_SUCCESS;
  }));
  if (Needed > *BlockSize) {
    *BlockSize = Needed;
    *Progress = Response;
    return EFI_BUFFER_TOO_SMALL;
  }
  *BlockSize = Needed == 0 ? 0 : Needed - 1;
  const auto Store = [&](const Element& Given) {
    StoreValue(MutableBytesAt(Block + Given.Offset, Given.Width), Given.Value);
    return EFI_SUCCESS;
  };
  if (Count <= Kept.size()) {
    std::ranges::for_each(std::span(Kept).first(Count), Store);
    return EFI_SUCCESS;
  }
  return ForEachElement(Rest, Form::Response, *Progress, Store);
}

}  // namespace

constinit const Protocol gConfigRouting{
    .ExtractConfig = Unsupported,
    .ExportConfig = Unsupported,
    .RouteConfig = Unsupported,
    .BlockToConfig = BlockToConfig,
    .ConfigToBlock = ConfigToBlock,
    .GetAltConfig = Unsupported,
};

}  // namespace services
