#include "link_watch/receive_notice.h"

#include <utility>

namespace link_watch {
namespace {

struct Notice {
  decltype(EFI_SIMPLE_NETWORK_PROTOCOL::Receive) Receive;  // the driver's own
  void (*Notify)();
  // Since the last notice. An idle device needs none, so polling it costs nothing more.
  bool HasGivenFrames;
};

constinit Notice gNotice{};

EFI_STATUS Receive(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN* HeaderSize, UINTN* Size, void* Frame,
                   EFI_MAC_ADDRESS* Source, EFI_MAC_ADDRESS* Destination, UINT16* Protocol) {
  const EFI_STATUS Status = gNotice.Receive(This, HeaderSize, Size, Frame, Source, Destination, Protocol);
  if (Status == EFI_SUCCESS) {
    gNotice.HasGivenFrames = true;
  } else if (Status == EFI_NOT_READY && std::exchange(gNotice.HasGivenFrames, false)) {
    gNotice.Notify();
  }
  return Status;
}

}  // namespace

void NoticeReceiveBuffers(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, void (*Notify)()) {
  gNotice = {.Receive = Interface.Receive, .Notify = Notify, .HasGivenFrames = false};
  Interface.Receive = Receive;
}

}  // namespace link_watch
