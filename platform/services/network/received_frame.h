// A copy of a frame for one client of the managed network, who gives it back by signalling its event.
// Frames that come back are used again, since pool memory and events are dear.
//
// The event notifies nobody: a client mostly gives a frame back from a notification of its own, and a
// notification of the managed network's would then wait for the level to fall, which costs the firmware a
// look at all its events. The frames that clients have are checked instead when a spare is wanted.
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
  // One to receive into, whose bytes are described once they have come.
  static Result<ReceivedFrame*> TakeSpare();
  void Describe(UINT32 PayloadSize);
  // To a client, until its event is signalled.
  void Lend();
  // Straight back, from the managed network itself.
  void Recycle();
  // Those that clients have given back are kept for use again, or freed once enough are kept.
  static void TakeBackGiven();
  static void FreeSpares();

  LIST_LINK Node{};
  UINT64 TimeQueued = 0;
  Event Recycled;
  EFI_MANAGED_NETWORK_RECEIVE_DATA Data;
  FrameBuffer Bytes;
};

}  // namespace services
