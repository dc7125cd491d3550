#include "ipv4_stack/ipsec.h"

#include "base/event_group.h"
#include "ipv4_stack/service.h"

namespace {

constexpr UINT32 IpSecHeaderRoom = 54;

constinit Event gArrival;
constinit EFI_IPSEC2_PROTOCOL* mIpSec = nullptr;

// Stands for the bytes that IPsec handed back. They may point into the old packet, so that goes last: for a
// child's datagram, the token completes only after IPsec has had its bytes back.
struct IP4_IPSEC_WRAP final : NBUF_VECTOR {
  NBUF Packet;
  RecycleSignal IpSecRecycleSignal;
};

// This also runs once at the start, whether or not the protocol is there.
void Ip4IpSecArrived(EFI_EVENT, void*) {
  if (mIpSec == nullptr) {
    mIpSec = OrEmpty(LocateProtocol<EFI_IPSEC2_PROTOCOL>());
  }
}

EFI_STATUS ReplaceData(NBUF& Packet, std::span<const NBUF_FRAGMENT> Table, RecycleSignal Recycle) {
  const Ref<IP4_IPSEC_WRAP> Wrap = TRY(NewCounted<IP4_IPSEC_WRAP>());
  Wrap->IpSecRecycleSignal = std::move(Recycle);
  NBUF Replacement = TRY(NetbufFromExt(Table, *Wrap));
  Wrap->Packet = std::exchange(Packet, std::move(Replacement));
  return EFI_SUCCESS;
}

// What ProcessExt may change, apart from the data.
struct HeaderInProcess {
  Ip4WireHeader Wire;
  void* Options;
  UINT32 OptionsLength;
};

// Tells whether the data was replaced.
Result<bool> Process(EFI_HANDLE Controller, HeaderInProcess& Header, NBUF& Packet,
                     EFI_IPSEC_TRAFFIC_DIR Direction) {
  Vector<NBUF_FRAGMENT> Given;
  TRY(Given.Reserve(1));  // a table is handed over even for a datagram without data
  TRY(Given.AppendAll(Packet.Blocks()));
  NBUF_FRAGMENT* Table = Given.data();
  auto Count = static_cast<UINT32>(Given.size());
  EFI_EVENT Recycle = nullptr;
  TRY(mIpSec->ProcessExt(mIpSec, Controller, Ip4Version, &Header.Wire, &Header.Wire.Fixed.Protocol,
                         &Header.Options, &Header.OptionsLength, &Table, &Count, Direction, &Recycle));
  if (Table == Given.data() && Count == Given.size()) {
    return false;
  }
  TRY(ReplaceData(Packet, {Table, Count}, RecycleSignal(Recycle)));
  return true;
}

// A received header is shown to the client, so it must describe the new data.
EFI_STATUS RewriteHeader(Ip4Datagram& Datagram) {
  Ip4WireHeader Wire;
  TRY(Ip4PutHeader(Datagram.Head, Datagram.Options, Datagram.Packet.TotalSize(), Wire));
  Datagram.Head = Ip4HeaderFromWire(Wire.Fixed);
  Datagram.Options = TRY(Ip4Options::Parse(Wire.Options()));
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS Ip4WatchForIpSec() {
  void* Registration = nullptr;
  gArrival = TRY(CreateProtocolArrivalEvent(EFI_IPSEC2_PROTOCOL::Guid, TPL_CALLBACK, Ip4IpSecArrived, nullptr,
                                            Registration));
  return EFI_SUCCESS;
}

void Ip4ForgetIpSec() {
  gArrival = {};
  mIpSec = nullptr;
}

Result<IpSecOutcome> Ip4ApplyIpSec(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram,
                                   EFI_IPSEC_TRAFFIC_DIR Direction) {
  const bool IsActive = mIpSec != nullptr && !mIpSec->DisabledFlag;
  Service.MaxPacketSize =
      Service.OldMaxPacketSize - std::min(Service.OldMaxPacketSize, IsActive ? IpSecHeaderRoom : 0);
  if (!IsActive) {
    return IpSecOutcome::Passed;
  }

  HeaderInProcess Header{.OptionsLength = static_cast<UINT32>(Datagram.Options.Bytes().size())};
  Ip4HeaderToWire(Datagram.Head, Datagram.Options, Header.Wire);
  Header.Options = Header.OptionsLength != 0 ? Header.Wire.OptionArea.data() : nullptr;
  const bool HasNewData = TRY(Process(Service.Controller, Header, Datagram.Packet, Direction));

  const bool IsInbound = Direction == EfiIPsecInBound;
  if (IsInbound && SameBytes(BytesOf(Header.Wire.Fixed), BytesOf(EFI_IP4_HEADER{}))) {
    return IpSecOutcome::Tunnelled;
  }
  const ByteSpan Options = BytesAt(Header.Options, Header.Options != nullptr ? Header.OptionsLength : 0);
  const bool HasNewOptions = !SameBytes(Options, Datagram.Options.Bytes());
  Datagram.Head = Ip4HeaderFromWire(Header.Wire.Fixed);
  Datagram.Options =
      TRY(IsInbound ? Ip4CheckOptions(Options, Ip4Direction::Received) : Ip4Options::Parse(Options));
  if (IsInbound && (HasNewData || HasNewOptions)) {
    TRY(RewriteHeader(Datagram));
  }
  return IpSecOutcome::Passed;
}
