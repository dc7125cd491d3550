#include "services/network/received_frame.h"

namespace services {
namespace {

constinit List<&ReceivedFrame::Node> gSpares;
constinit List<&ReceivedFrame::Node> gLent;

void TakeBackGiven() {
  for (ReceivedFrame& Frame : gLent) {
    if (Frame.Recycled.Check()) {
      gLent.Remove(Frame);
      gSpares.Prepend(Frame);
    }
  }
}

}  // namespace

Result<ReceivedFrame*> ReceivedFrame::TakeSpare() {
  if (gSpares.empty()) {
    TakeBackGiven();
  }
  if (ReceivedFrame* Spare = gSpares.TakeFirst()) {
    return Spare;
  }
  Owned<ReceivedFrame> Made = TRY(New<ReceivedFrame>());
  Made->Recycled = TRY(Event::Create());
  return Made.release();
}

Result<ReceivedFrame*> ReceivedFrame::CopyOf(const EthernetHeader& Header, ByteSpan Payload) {
  ReceivedFrame* Frame = TRY(TakeSpare());
  Frame->Bytes.Header = Header;
  Frame->Describe(static_cast<UINT32>(CopyBytes(Frame->Bytes.Payload, Payload)));
  return Frame;
}

void ReceivedFrame::Describe(UINT32 PayloadSize) {
  FrameBuffer& Copy = Bytes;
  const bool IsBroadcast = Copy.Header.Destination == EthernetBroadcast;
  TimeQueued = 0;
  Data = {.RecycleEvent = Recycled.Handle(),
          .PacketLength = PayloadSize + UINT32{sizeof(Copy.Header)},
          .HeaderLength = sizeof(Copy.Header),
          .AddressLength = sizeof(EthernetAddress),
          .DataLength = PayloadSize,
          .BroadcastFlag = IsBroadcast,
          .MulticastFlag = !IsBroadcast && IsGroupAddress(Copy.Header.Destination),
          .ProtocolType = Copy.Header.Type,
          .DestinationAddress = &Copy.Header.Destination,
          .SourceAddress = &Copy.Header.Source,
          .MediaHeader = &Copy.Header,
          .PacketData = &Copy.Payload};
}

void ReceivedFrame::Lend() { gLent.Append(*this); }

void ReceivedFrame::Recycle() { gSpares.Prepend(*this); }

void ReceivedFrame::FreeSpares(UINTN Kept) {
  TakeBackGiven();
  for (UINTN Count = gSpares.Count(); Count > Kept; --Count) {
    Owned<ReceivedFrame>(gSpares.TakeFirst()).reset();
  }
}

}  // namespace services
