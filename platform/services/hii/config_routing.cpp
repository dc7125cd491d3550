#include "services/hii/config_routing.h"

#include <array>
#include <utility>

#include "base/arithmetic.h"
#include "base/function_ref.h"
#include "base/text.h"
#include "base/text_builder.h"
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

// Removes Key and the digits after it, which must reach to the next key or the end.
Result<std::u16string_view> TakeField(std::u16string_view& Text, std::u16string_view Key) {
  if (!ConsumePrefix(Text, Key)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const std::u16string_view Digits = Text.substr(0, Text.find(u'&'));
  if (!std::ranges::all_of(Digits, IsHexDigitChar)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  Text.remove_prefix(Digits.size());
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

// In runs of digits, since a browser asks for blocks of kilobytes at every step.
void AppendValue(TextBuilder& Text, ByteSpan Bytes) {
  constexpr std::u16string_view Digits = u"0123456789abcdef";
  Text.Append(u"&VALUE=");
  std::array<CHAR16, 128> Run;
  UINTN Filled = 0;
  for (UINTN Index = Bytes.size(); Index-- > 0;) {
    Run[Filled++] = Digits[Bytes[Index] >> 4];
    Run[Filled++] = Digits[Bytes[Index] & 0xF];
    if (Filled == Run.size() || Index == 0) {
      Text.Append(std::u16string_view(Run.data(), std::exchange(Filled, 0)));
    }
  }
}

void StoreValue(MutableByteSpan Bytes, std::u16string_view Digits) {
  for (UINT8& Byte : Bytes) {
    const UINTN Count = std::min(Digits.size(), DigitsPerByte);
    Byte = static_cast<UINT8>(HexStrToUint64(Digits.substr(Digits.size() - Count)));
    Digits.remove_suffix(Count);
  }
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
    AppendValue(Response.Append(Wanted.Name), BytesAt(Block + Wanted.Offset, Wanted.Width));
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

  // The whole text is checked first, so that a failure leaves the block as it was.
  UINTN Needed = 0;
  TRY(ForEachElement(Rest, Form::Response, *Progress, [&](const Element& Given) {
    Needed = std::max(Needed, Given.End());
    return EFI_SUCCESS;
  }));
  if (Needed > *BlockSize) {
    *BlockSize = Needed;
    *Progress = Response;
    return EFI_BUFFER_TOO_SMALL;
  }
  *BlockSize = Needed == 0 ? 0 : Needed - 1;
  return ForEachElement(Rest, Form::Response, *Progress, [&](const Element& Given) {
    StoreValue(MutableBytesAt(Block + Given.Offset, Given.Width), Given.Value);
    return EFI_SUCCESS;
  });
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
