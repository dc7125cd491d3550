// A copy of a frame for one client of the managed network, who gives it back by signalling its event.
// Frames that come back are used again, since pool memory and events are dear.
#pragma once

#include "base/event.h"
#include "base/list.h"
#include "base/pool.h"
#include "services/network/ethernet.h"
#include "uefi/managed_network.h"

namespace services {

struct ReceivedFrame : Pinned {
  // All at TPL_CALLBACK. A frame may outlive the interface that it came from.
  static Result<ReceivedFrame*> CopyOf(const EthernetHeader& Header, ByteSpan Payload);
  void Recycle();
  static void FreeSpares(UINTN Kept = 0);

  LIST_LINK Node{};
  UINT64 TimeQueued = 0;
  Event Recycled;
  EFI_MANAGED_NETWORK_RECEIVE_DATA Data;
  FrameBuffer Bytes;
};

}  // namespace services
