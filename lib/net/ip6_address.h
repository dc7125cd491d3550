// Kinds of IPv6 address.
#pragma once

#include <algorithm>

#include "uefi/network_address.h"

constexpr bool NetIsIp6Unspecified(const EFI_IPv6_ADDRESS& Ip6) { return Ip6 == EFI_IPv6_ADDRESS{}; }

constexpr bool NetIsIp6Multicast(const EFI_IPv6_ADDRESS& Ip6) { return Ip6.Addr[0] == 0xFF; }

// Exactly fe80::/64.
constexpr bool NetIsIp6LinkLocal(const EFI_IPv6_ADDRESS& Ip6) {
  constexpr std::array<UINT8, 8> Prefix{0xFE, 0x80};
  return std::equal(Prefix.begin(), Prefix.end(), Ip6.Addr.begin());
}
