// IPv4 addresses as the form shows and reads them.
#pragma once

#include <string_view>

#include "base/vector.h"
#include "uefi/network_address.h"

// Four decimal parts. An empty part counts as 0, and one dot may follow the last.
Result<EFI_IPv4_ADDRESS> Ip4StrToIp(std::u16string_view Text);

// Any number of addresses, with blanks between them.
Result<Vector<EFI_IPv4_ADDRESS>> Ip4StrToIpList(std::u16string_view Text);

// Writes as many whole addresses as fit before the field's terminator. The field is all zeros beforehand.
void Ip4CfgIpListToStr(std::span<const EFI_IPv4_ADDRESS> Addresses, std::span<CHAR16> Field);

inline void Ip4CfgIpToStr(EFI_IPv4_ADDRESS Address, std::span<CHAR16> Field) {
  Ip4CfgIpListToStr({&Address, 1}, Field);
}
