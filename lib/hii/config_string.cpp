#include "hii/config_string.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "base/text_builder.h"
#include "device_path/view.h"
#include "hii/packages.h"

namespace {

constexpr std::u16string_view GuidKey = u"GUID=";
constexpr std::u16string_view NameKey = u"&NAME=";
constexpr std::u16string_view PathKey = u"&PATH=";
// Configuration strings write their numbers in lower case.
constexpr std::u16string_view LowerDigits = u"0123456789abcdef";

// A number as this many lower-case digits, as "%0*x" would give it, without a trip through the formatter.
void AppendDigits(TextBuilder& Text, UINTN Value, UINTN Count) {
  std::array<CHAR16, 2 * sizeof(UINTN)> Written;
  for (UINTN Index = Count; Index-- > 0; Value >>= 4) {
    Written[Index] = LowerDigits[Value & 0xF];
  }
  Text.Append(std::u16string_view(Written.data(), Count));
}

void AppendHex(TextBuilder& Text, ByteSpan Bytes) {
  for (const UINT8 Byte : Bytes) {
    AppendDigits(Text, Byte, 2);
  }
}

std::optional<std::u16string_view> Stretch(std::u16string_view Text, std::u16string_view Start,
                                           std::u16string_view Stop) {
  const UINTN From = Text.find(Start);
  const UINTN To = From == Text.npos ? Text.npos : Text.find(Stop, From);
  return To == Text.npos ? std::nullopt : std::optional(Text.substr(From, To - From));
}

}  // namespace

void ConfigStringLowerHex(std::span<CHAR16> ConfigString) {
  bool InValue = false;
  for (CHAR16& Character : ConfigString) {
    if (Character == u'=' || Character == u'&') {
      InValue = Character == u'=';
    } else if (InValue && IsHexDigitChar(Character)) {
      Character = DowncaseChar(Character);
    }
  }
}

Result<String> HiiBuildConfigHeader(const EFI_GUID* Guid, std::u16string_view Name, EFI_HANDLE DriverHandle) {
  TextBuilder Text;
  AppendHex(Text.Append(GuidKey), Guid != nullptr ? BytesOf(*Guid) : ByteSpan());
  Text.Append(NameKey);
  for (const CHAR16 Character : Name) {
    AppendDigits(Text, Character, 4);
  }
  Text.Append(PathKey);
  if (DriverHandle != nullptr) {
    AppendHex(Text, TRY(DevicePathOfHandle(DriverHandle)).Bytes());
  }
  String Header = TRY(Text.Finish());
  ConfigStringLowerHex({Header.data(), Header.size()});
  return Header;
}

bool ConfigSubStringsEqual(std::u16string_view First, std::u16string_view Second, std::u16string_view Start,
                           std::u16string_view Stop) {
  const auto InFirst = Stretch(First, Start, Stop);
  return InFirst && InFirst == Stretch(Second, Start, Stop);
}

bool HiiConfigHeaderMatches(std::u16string_view ConfigHdr, const EFI_GUID* Guid,
                            std::optional<std::u16string_view> Name) {
  const Result<String> Wanted = HiiBuildConfigHeader(Guid, Name.value_or(u""), nullptr);
  return Wanted && (Guid == nullptr || ConfigSubStringsEqual(ConfigHdr, Wanted->View(), GuidKey, NameKey)) &&
         (!Name || ConfigSubStringsEqual(ConfigHdr, Wanted->View(), NameKey, PathKey));
}

Result<String> HiiWholeBlockRequest(std::u16string_view Header, UINTN BlockSize) {
  return FormatString(u"%s&OFFSET=0&WIDTH=%016LX", Header, BlockSize);
}

Result<String> HiiBlockToConfigResponse(ZStringView ConfigRequest, ByteSpan Block) {
  CHAR16* Response = nullptr;
  const CHAR16* Progress = nullptr;
  TRY(gHiiConfigRoutingProtocol->BlockToConfig(gHiiConfigRoutingProtocol, ConfigRequest.c_str(), Block.data(),
                                               Block.size(), &Response, &Progress));
  return String::Adopt(Response);
}

// In runs of digits, since a browser asks for blocks of kilobytes at every step, into room made for them all
// at once rather than by growing as they come.
void AppendConfigValue(TextBuilder& Text, ByteSpan Bytes) {
  constexpr std::u16string_view Name = u"&VALUE=";
  Text.Reserve(Text.size() + Name.size() + 2 * Bytes.size()).Append(Name);
  std::array<CHAR16, 512> Run;
  const UINT8* const First = Bytes.data();
  for (const UINT8* Next = First + Bytes.size(); Next != First;) {
    const UINTN Count = std::min<UINTN>(Run.size() / 2, Next - First);
    CHAR16* Out = Run.data();
    // The later of two bytes comes first, its high four bits before its low four.
    for (const UINT8* const Stop = Next - Count; Next != Stop;) {
      const UINT8 Byte = *--Next;
      *Out++ = LowerDigits[Byte >> 4];
      *Out++ = LowerDigits[Byte & 0xF];
    }
    Text.Append(std::u16string_view(Run.data(), 2 * Count));
  }
}

Result<String> HiiWholeBlockElement(ByteSpan Block) {
  if (Block.empty()) {
    return Failure(EFI_INVALID_PARAMETER);  // as for a request of no width
  }
  TextBuilder Text;
  Text.Format(u"OFFSET=0&WIDTH=%016LX", Block.size());
  AppendConfigValue(Text, Block);
  return Text.Finish();
}
