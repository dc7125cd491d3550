#include "ipv4_stack/config/address_text.h"

#include "base/format.h"
#include "base/text.h"

Result<EFI_IPv4_ADDRESS> Ip4StrToIp(std::u16string_view Text) {
  EFI_IPv4_ADDRESS Address{};
  for (UINT8& Byte : Address.Addr) {
    if (Text.empty()) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    const std::u16string_view Part = TakeUntil(Text, u'.');
    const std::optional<UINT64> Value = Part.empty() ? 0 : ParseDigits(Part, 10);
    if (!Value || *Value > UINT8_MAX) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    Byte = static_cast<UINT8>(*Value);
  }
  if (!Text.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Address;
}

Result<Vector<EFI_IPv4_ADDRESS>> Ip4StrToIpList(std::u16string_view Text) {
  Vector<EFI_IPv4_ADDRESS> Addresses;
  for (const std::u16string_view Word : Split(Text, u' ')) {
    TRY(Addresses.Append(TRY(Ip4StrToIp(Word))));
  }
  return Addresses;
}

void Ip4CfgIpListToStr(std::span<const EFI_IPv4_ADDRESS> Addresses, std::span<CHAR16> Field) {
  constexpr UINTN Longest = sizeof(" 255.255.255.255");
  UINTN Used = 0;
  for (const auto& [Bytes] : Addresses) {
    const ShortText<Longest> Next(u"%s%d.%d.%d.%d", Used == 0 ? u"" : u" ", Bytes[0], Bytes[1], Bytes[2],
                                  Bytes[3]);
    if (Used + Next.View().size() >= Field.size()) {
      return;
    }
    Used += Next.View().copy(&Field[Used], Next.View().size());
  }
}
