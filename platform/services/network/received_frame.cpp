#include "services/network/received_frame.h"

namespace services {
namespace {

constinit List<&ReceivedFrame::Node> gSpares;

Result<ReceivedFrame*> TakeSpare() {
  if (ReceivedFrame* Spare = gSpares.TakeFirst()) {
    return Spare;
  }
  Owned<ReceivedFrame> Made = TRY(New<ReceivedFrame>());
  Made->Recycled = TRY(Event::Calling<&ReceivedFrame::Recycle>(*Made, TPL_CALLBACK));
  return Made.release();
}

}  // namespace

Result<ReceivedFrame*> ReceivedFrame::CopyOf(const EthernetHeader& Header, ByteSpan Payload) {
  ReceivedFrame* Frame = TRY(TakeSpare());
  FrameBuffer& Copy = Frame->Bytes;
  Copy.Header = Header;
  const auto Size = static_cast<UINT32>(CopyBytes(Copy.Payload, Payload));
  const bool IsBroadcast = Header.Destination == EthernetBroadcast;
  Frame->TimeQueued = 0;
  Frame->Data = {.RecycleEvent = Frame->Recycled.Handle(),
                 .PacketLength = Size + UINT32{sizeof(Header)},
                 .HeaderLength = sizeof(Header),
                 .AddressLength = sizeof(EthernetAddress),
                 .DataLength = Size,
                 .BroadcastFlag = IsBroadcast,
                 .MulticastFlag = !IsBroadcast && IsGroupAddress(Header.Destination),
                 .ProtocolType = Header.Type,
                 .DestinationAddress = &Copy.Header.Destination,
                 .SourceAddress = &Copy.Header.Source,
                 .MediaHeader = &Copy.Header,
                 .PacketData = &Copy.Payload};
  return Frame;
}

void ReceivedFrame::Recycle() { gSpares.Prepend(*this); }

void ReceivedFrame::FreeSpares(UINTN Kept) {
  for (UINTN Count = gSpares.Count(); Count > Kept; --Count) {
    Owned<ReceivedFrame>(gSpares.TakeFirst()).reset();
  }
}

}  // namespace services
