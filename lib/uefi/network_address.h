// Hardware and IP addresses. Their bytes are in network order.
#pragma once

#include "uefi/types.h"

struct EFI_MAC_ADDRESS {
  std::array<UINT8, 32> Addr;

  friend constexpr bool operator==(const EFI_MAC_ADDRESS&, const EFI_MAC_ADDRESS&) = default;
};

struct EFI_IPv4_ADDRESS {
  std::array<UINT8, 4> Addr;

  friend constexpr bool operator==(const EFI_IPv4_ADDRESS&, const EFI_IPv4_ADDRESS&) = default;
};

struct EFI_IPv6_ADDRESS {
  std::array<UINT8, 16> Addr;

  friend constexpr bool operator==(const EFI_IPv6_ADDRESS&, const EFI_IPv6_ADDRESS&) = default;
};

union EFI_IP_ADDRESS {
  std::array<UINT32, 4> Addr;
  EFI_IPv4_ADDRESS v4;
  EFI_IPv6_ADDRESS v6;
};
static_assert(sizeof(EFI_IP_ADDRESS) == 16 && alignof(EFI_IP_ADDRESS) == 4);
