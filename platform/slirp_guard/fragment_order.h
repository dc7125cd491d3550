// libslirp 4.7, the network that both platforms usually have, crashes when the fragments of a datagram reach
// it last first, and that is how the IPv4 stack sends them. So each platform turns them round on their way
// to libslirp, and only there: a real network gets them in the stack's own order.
#pragma once

#include <optional>

#include "base/function_ref.h"
#include "base/memory.h"

namespace slirp_guard {

class FragmentOrder {
public:
  // Holds the later fragments of a datagram back until its first comes. Other frames go on at once.
  EFI_STATUS Pass(ByteSpan Frame, FunctionRef<EFI_STATUS(ByteSpan)> Send);

private:
  static constexpr UINTN LongestFrame = 1514;
  static constexpr UINTN MostFragments = 48;

  struct HeldFrame {
    UINTN Size;
    std::array<UINT8, LongestFrame> Bytes;
  };

  std::optional<UINT16> mDatagram;  // the identification of the last fragment
  bool mFirstHasGone = false;
  UINTN mCount = 0;
  std::array<HeldFrame, MostFragments> mHeld;
};

}  // namespace slirp_guard
