#include "services/network/received_frame.h"

#include "net/spare_slots.h"

namespace services {
namespace {

// More would only hold the memory that a burst once needed.
constinit std::array<ReceivedFrame*, 16> gSpareSlots{};
constinit SpareSlots<ReceivedFrame, PoolDelete> gSpares(gSpareSlots);
constinit List<&ReceivedFrame::Node> gLent;

}  // namespace

void ReceivedFrame::TakeBackGiven() {
  for (ReceivedFrame& Frame : gLent) {
    if (Frame.Recycled.Check()) {
      gLent.Remove(Frame);
      gSpares.Give(&Frame);
    }
  }
}

Result<ReceivedFrame*> ReceivedFrame::TakeSpare() {
  ReceivedFrame* Spare = gSpares.Take();
  if (Spare == nullptr) {
    TakeBackGiven();
    Spare = gSpares.Take();
  }
  if (Spare != nullptr) {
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

void ReceivedFrame::Recycle() { gSpares.Give(this); }

void ReceivedFrame::FreeSpares() {
  TakeBackGiven();
  gSpares.Clear();
}

}  // namespace services
