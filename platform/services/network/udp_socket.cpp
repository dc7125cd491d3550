/*
 * Sends and receives UDP datagrams through one child of the IPv4 stack, with one token for each
 * direction whose status tells how the transfer stands. Open must succeed first, as it fills the
 * interface pointer and local address that Send and Receive use. Nothing here waits: a caller
 * repeats Receive, which polls the stack while its token is pending. A received packet stays on
 * loan until the next receive begins or the socket goes.
 */
#include "services/network/udp_socket.h"

#include "base/protocol.h"
#include "net/netbuf.h"

namespace services {

UdpSocket::~UdpSocket() {
  if (mIp != nullptr) {
    Ignore(mIp->Cancel(mIp, nullptr));
  }
  GiveBack();
  // The child goes before the events that it may yet signal.
  mChild = {};
}

EFI_STATUS UdpSocket::Open(EFI_HANDLE Controller, UINT16 Port) {
  mSentEvent = TRY(Event::Create());
  mReceivedEvent = TRY(Event::Create());
  mChild = TRY(ServiceChild::Create(Controller, EFI_IP4_PROTOCOL::ServiceBindingGuid));
  mIp = TRY(ProtocolOn<EFI_IP4_PROTOCOL>(mChild.Handle()));
  const EFI_IP4_CONFIG_DATA Config{
      .DefaultProtocol = UdpProtocolNumber, .UseDefaultAddress = true, .TimeToLive = UdpTimeToLive};
  TRY(mIp->Configure(mIp, &Config));
  EFI_IP4_MODE_DATA Mode{};
  TRY(mIp->GetModeData(mIp, &Mode, nullptr, nullptr));
  mLocal = {Mode.ConfigData.StationAddress, Port};
  return EFI_SUCCESS;
}

EFI_STATUS UdpSocket::Send(UdpEnd To, ByteSpan Payload) {
  if (mSending.Status == EFI_NOT_READY) {
    TRY(mIp->Cancel(mIp, &mSending));
  }
  mHeader = UdpDatagram{mLocal, To, Payload}.Header();
  // Header and payload go out as two fragments, uncopied: a payload of 512 bytes makes a total of
  // 520.
  mTransmit = {{.DestinationAddress = To.Address,
                .TotalDataLength = mHeader.Length,
                .FragmentCount = 2,
                .FragmentTable = {{sizeof(mHeader), &mHeader}}},
               {static_cast<UINT32>(Payload.size()), const_cast<UINT8*>(Payload.data())}};
  mSending = {mSentEvent.Handle(), EFI_NOT_READY, {.TxData = &mTransmit.Data}};
  const EFI_STATUS Status = mIp->Transmit(mIp, &mSending);
  // A refused token is never signalled, so without this it would look pending and the next Send
  // would try to cancel it.
  if (IsError(Status)) {
    mSending.Status = Status;
  }
  return Status;
}

Result<UdpDatagram> UdpSocket::Receive() {
  if (!mIsReceiving) {
    // The token is about to be overwritten, and with it the pointer to the last packet.
    GiveBack();
    mReceiving = {mReceivedEvent.Handle(), EFI_NOT_READY, {}};
    TRY(mIp->Receive(mIp, &mReceiving));
    mIsReceiving = true;
  }
  if (mReceiving.Status == EFI_NOT_READY) {
    Ignore(mIp->Poll(mIp));
  }
  mIsReceiving = mReceiving.Status == EFI_NOT_READY;
  TRY(mReceiving.Status);
  const EFI_IP4_RECEIVE_DATA& Data = *mReceiving.Packet.RxData;
  const ByteSpan Payload = TRY(PayloadOf(Data));
  // Made where the caller wants it, rather than copied there, since one comes for every block of a file.
  Result<UdpDatagram> Datagram =
      UdpDatagram::Parse(Data.Header->SourceAddress, Data.Header->DestinationAddress, Payload);
  // A bad datagram, or one for another port, looks like none at all; its buffer goes back when the
  // next call begins a receive.
  if (!Datagram || Datagram->To.Port != mLocal.Port) {
    Datagram = Failure(EFI_NOT_READY);
  }
  return Datagram;
}

// Only a datagram that came in pieces is copied.
Result<ByteSpan> UdpSocket::PayloadOf(const EFI_IP4_RECEIVE_DATA& Data) {
  if (Data.FragmentCount == 1) {
    return FragmentBytes(Data.FragmentTable[0]);
  }
  mGathered.Clear();
  for (const NetworkFragment& Piece : FragmentTableOf(Data)) {
    TRY(mGathered.AppendAll(FragmentBytes(Piece)));
  }
  return mGathered;
}

void UdpSocket::GiveBack() {
  if (const EFI_IP4_RECEIVE_DATA* Data = std::exchange(mReceiving.Packet.RxData, nullptr)) {
    Ignore(gBS->SignalEvent(Data->RecycleSignal));
  }
}

}  // namespace services
