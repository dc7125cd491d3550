// Ethernet addresses and frames.
#pragma once

#include "base/memory.h"
#include "uefi/network_address.h"
#include "uefi/simple_network.h"

namespace services {

// A number as it lies in a packet, at any alignment.
class BigEndian16 {
public:
  BigEndian16() = default;
  constexpr BigEndian16(UINT16 Value) : mBytes{static_cast<UINT8>(Value >> 8), static_cast<UINT8>(Value)} {}
  constexpr operator UINT16() const { return static_cast<UINT16>(mBytes[0] << 8 | mBytes[1]); }

private:
  std::array<UINT8, 2> mBytes;
};

// Every frame is compared with several addresses, and memcmp's loop over six bytes costs more than a
// comparison of all of them at once.
struct EthernetAddress : std::array<UINT8, EthernetAddressSize> {
  friend constexpr bool operator==(const EthernetAddress& Left, const EthernetAddress& Right) {
    UINT8 Differences = 0;
    for (UINTN Index = 0; Index < Left.size(); ++Index) {
      Differences |= Left[Index] ^ Right[Index];
    }
    return Differences == 0;
  }
};

inline constexpr EthernetAddress EthernetBroadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Broadcast too.
constexpr bool IsGroupAddress(const EthernetAddress& Address) { return (Address[0] & 1) != 0; }

inline EthernetAddress ToEthernetAddress(const EFI_MAC_ADDRESS& Address) {
  return LoadUnaligned<EthernetAddress>(&Address);
}

inline EFI_MAC_ADDRESS ToMacAddress(const EthernetAddress& Address) {
  EFI_MAC_ADDRESS Padded{};
  StoreUnaligned(&Padded, Address);
  return Padded;
}

inline constexpr UINT16 EtherTypeIp4 = 0x0800;
inline constexpr UINT16 EtherTypeArp = 0x0806;

struct EthernetHeader {
  EthernetAddress Destination;
  EthernetAddress Source;
  BigEndian16 Type;
};
static_assert(sizeof(EthernetHeader) == 14);

inline constexpr UINTN EthernetMtu = 1500;

// Room for one frame, laid out so that its payload is aligned.
struct alignas(8) FrameBuffer {
  std::array<UINT8, 2> Padding;
  EthernetHeader Header;
  std::array<UINT8, EthernetMtu + 36> Payload;  // some devices pass tags, checksums or longer frames up

  MutableByteSpan Whole() { return MutableBytesOf(*this).subspan(sizeof(Padding)); }
};

}  // namespace services
