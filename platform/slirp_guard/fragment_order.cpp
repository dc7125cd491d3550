#include "slirp_guard/fragment_order.h"

#include <algorithm>

#include "base/result.h"
#include "uefi/ip4.h"

namespace slirp_guard {
namespace {

struct [[gnu::packed]] FrameFront {
  std::array<UINT8, 12> Addresses;
  UINT16 Type;
  EFI_IP4_HEADER Ip;
};

constexpr UINT16 TypeIp4 = std::byteswap(UINT16{0x0800});
constexpr UINT16 MoreFragments = std::byteswap(UINT16{0x2000});
constexpr UINT16 OffsetBits = std::byteswap(UINT16{0x1FFF});

}  // namespace

EFI_STATUS FragmentOrder::Pass(ByteSpan Frame, FunctionRef<EFI_STATUS(ByteSpan)> Send) {
  const auto Front =
      Frame.size() >= sizeof(FrameFront) ? LoadUnaligned<FrameFront>(Frame.data()) : FrameFront{};
  if (Front.Type != TypeIp4 || (Front.Ip.Fragmentation & (MoreFragments | OffsetBits)) == 0) {
    return Send(Frame);
  }
  if (const UINT16 Id = Front.Ip.Identification; mDatagram != Id) {
    mDatagram = Id;
    mFirstHasGone = false;
    mCount = 0;
  }
  if (!mFirstHasGone && (Front.Ip.Fragmentation & OffsetBits) != 0) {
    // One that there is no room for is lost, as on any network.
    if (mCount < mHeld.size() && Frame.size() <= LongestFrame) {
      HeldFrame& Held = mHeld[mCount++];
      Held.Size = Frame.size();
      std::ranges::copy(Frame, Held.Bytes.begin());
    }
    return EFI_SUCCESS;
  }
  // A datagram that was sent last first is complete now, and its identification free for another.
  mFirstHasGone = mCount == 0;
  TRY(Send(Frame));
  while (mCount != 0) {
    const HeldFrame& Held = mHeld[--mCount];
    TRY(Send(ByteSpan(Held.Bytes).first(Held.Size)));
  }
  return EFI_SUCCESS;
}

}  // namespace slirp_guard
