#include "ipv4_stack/link.h"

#include "net/ip4_address.h"

namespace {

using Step = IP4_LINK_TX_TOKEN::Step;

// A frame is made for every datagram sent, and mostly one at a time.
constinit SpareRecords<IP4_LINK_TX_TOKEN, 4> gSpareFrames;

// Stands for a received frame, which goes back to the managed network with the last packet over it.
class ReceivedFrame final : public PacketVector {
public:
  explicit ReceivedFrame(RecycleSignal Recycle) : mRecycle(std::move(Recycle)) {}

private:
  RecycleSignal mRecycle;
};

void Ip4TxPacketDone(IP4_LINK_TX_TOKEN::Holder Frame, EFI_STATUS IoStatus) {
  if (Frame->Wrap != nullptr && !IsError(Frame->Wrap->Status)) {
    Frame->Wrap->Status = IoStatus;
  }
}

void Ip4TxTokenDone(IP4_LINK_TX_TOKEN& Frame) {
  FrameList::Remove(Frame);
  Ip4TxPacketDone(IP4_LINK_TX_TOKEN::Holder(&Frame), Frame.MnpToken.Status);
}

}  // namespace

// Only a frame that the managed network has finished with, or never had, is used again: its event cannot
// be signalled for the old one any more.
void FrameRelease::operator()(IP4_LINK_TX_TOKEN* Frame) const {
  if (Frame->Done && Frame->MnpToken.Status != EFI_NOT_READY && Frame->Done.IsIdle()) {
    Frame->Packet = {};
    gSpareFrames.Give(Frame);
  } else {
    PacketRecordDelete()(Frame);
  }
}

void Ip4FreeSpareFrames() { gSpareFrames.Clear(); }

Ip4Link::~Ip4Link() {
  Close();
  FreeAll(mScheduled);
  FreeAll(mSentFrames);
}

EFI_STATUS Ip4Link::Open(EFI_HANDLE Controller) {
  TRY(mReceived.Open<Ip4RxTokenDone>(*this));
  mChild = TRY(ServiceChild::Create(Controller, EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL::Guid));
  mMnp = TRY(OpenedProtocol<EFI_MANAGED_NETWORK_PROTOCOL>::Open(mChild.Handle(), gImageHandle, Controller,
                                                                EFI_OPEN_PROTOCOL_BY_DRIVER));
  TRY(mMnp->Configure(mMnp.get(), &mConfigData));
  return GetModeData(nullptr, &mSnpMode);
}

void Ip4Link::Close() {
  mReceived.Hold();
  if (const auto Closing = std::move(mMnp); Closing && std::exchange(mIsReceiving, false)) {
    Ignore(Closing->Cancel(Closing.get(), &mRxToken));
    Ignore(TakeReceivedFrame());  // one that came just before goes straight back
  }
  Ignore(mChild.Destroy());
  mReceived.Close();
}

Result<EFI_MANAGED_NETWORK_PROTOCOL*> Ip4Link::Mnp() const {
  if (!mMnp) {
    return Failure(EFI_NOT_STARTED);
  }
  return mMnp.get();
}

EFI_STATUS Ip4Link::GetModeData(EFI_MANAGED_NETWORK_CONFIG_DATA* Config,
                                EFI_SIMPLE_NETWORK_MODE* Mode) const {
  EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());
  return Network->GetModeData(Network, Config, Mode);
}

EFI_STATUS Ip4Link::Poll() const {
  EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());
  return Network->Poll(Network);
}

EFI_STATUS Ip4Link::SetPromiscuous(bool Wanted) {
  if (Wanted != IsPromiscuous()) {
    EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());
    EFI_MANAGED_NETWORK_CONFIG_DATA Changed = mConfigData;
    Changed.EnablePromiscuousReceive = Wanted;
    TRY(Network->Configure(Network, &Changed));
    mConfigData = Changed;
  }
  return EFI_SUCCESS;
}

Result<EFI_MAC_ADDRESS> Ip4Link::Ip4MulticastLinkAddress(UINT32 Group) const {
  EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());
  EFI_IP_ADDRESS Address{};
  Address.v4 = ToIp4Address(Group);
  EFI_MAC_ADDRESS Mac{};
  TRY(Network->McastIpToMac(Network, false, &Address, &Mac));
  return Mac;
}

EFI_STATUS Ip4Link::OpenFilter(EFI_MAC_ADDRESS Group) const {
  EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());
  const EFI_STATUS Status = Network->Groups(Network, true, &Group);
  return Status == EFI_ALREADY_STARTED ? EFI_SUCCESS : Status;
}

EFI_STATUS Ip4Link::CloseFilter(EFI_MAC_ADDRESS Group) const {
  EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());
  const EFI_STATUS Status = Network->Groups(Network, false, &Group);
  return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
}

EFI_STATUS Ip4Link::Ip4StartLinkReceive() {
  if (mIsReceiving) {
    return EFI_SUCCESS;
  }
  EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());
  mRxToken = {.Event = mReceived.Handle(), .Status = EFI_NOT_READY};
  mIsReceiving = true;

  // Held, so that a backlog of frames is worked off in a loop and not by recursion.
  mReceived.Hold();
  const EFI_STATUS Status = Network->Receive(Network, &mRxToken);
  if (mMnp) {
    mIsReceiving = !IsError(Status);
    mReceived.Resume();
  }
  return Status;
}

Result<NBUF> Ip4Link::TakeReceivedFrame() {
  TRY(mRxToken.Status);
  const EFI_MANAGED_NETWORK_RECEIVE_DATA* RxData = std::exchange(mRxToken.Packet.RxData, nullptr);
  if (RxData == nullptr) {
    return Failure(EFI_DEVICE_ERROR);
  }
  RecycleSignal Recycle(RxData->RecycleEvent);
  const Ref<ReceivedFrame> Frame = TRY(NewPacketVector<ReceivedFrame>(std::move(Recycle)));
  return Result<NBUF>(std::in_place, *Frame, NBUF_FRAGMENT{RxData->DataLength, RxData->PacketData});
}

void Ip4Link::Ip4RxTokenDone(Ip4Link& Link) {
  Link.mIsReceiving = false;
  Link.mOnFrame(Link.mService, Link.TakeReceivedFrame());
}

Result<IP4_LINK_TX_TOKEN::Holder> Ip4Link::Ip4NewLinkTxToken(const IP4_HOST_HEADER& Head,
                                                             const Ip4Options& Options, NBUF& Packet) {
  const UINTN BlockCount = Packet.Blocks().size();
  IP4_LINK_TX_TOKEN::Holder Frame(gSpareFrames.Take(BlockCount));
  if (Frame) {
    Frame->NextStep = Step::Transmit;
    Frame->DstMac = {};
  } else {
    Frame.reset(TRY(NewPacketRecord<IP4_LINK_TX_TOKEN>(BlockCount)).release());
    Frame->FragmentRoom = BlockCount;
    TRY(Frame->Done.Open<Ip4TxTokenDone>(*Frame));
  }
  if (BlockCount >= UINT16_MAX) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  TRY(Ip4PutHeader(Head, Options, Packet.TotalSize(), Frame->Header));
  const Ip4WireHeader& Header = Frame->Header;
  Frame->MnpToken = {
      .Event = Frame->Done.Handle(), .Status = EFI_NOT_READY, .Packet = {.TxData = &Frame->MnpTxData}};
  Frame->MnpTxData = {.DestinationAddress = &Frame->DstMac,
                      .SourceAddress = &Frame->SrcMac,
                      .ProtocolType = Ip4EtherType,
                      .DataLength = Header.Length() + Packet.TotalSize(),
                      .FragmentCount = static_cast<UINT16>(BlockCount + 1)};
  const std::span<NBUF_FRAGMENT> Table = FragmentTableOf(Frame->MnpTxData);
  Table.front() = {Header.Length(), &Frame->Header};
  TRY(NetbufBuildExt(Packet, Table.subspan(1)));
  Frame->Packet = std::move(Packet);
  return Frame;
}

EFI_STATUS Ip4Link::Transmit(IP4_LINK_TX_TOKEN::Holder& Frame) {
  EFI_MANAGED_NETWORK_PROTOCOL* Network = TRY(Mnp());

  // It may complete, and be freed, before the call returns.
  IP4_LINK_TX_TOKEN& Sent = *Frame.release();
  mSentFrames.Append(Sent);
  const EFI_STATUS Status = Network->Transmit(Network, &Sent.MnpToken);
  if (IsError(Status)) {
    Frame = TakeOwned(mSentFrames, Sent);
  }
  return Status;
}

void Ip4Link::ScheduleTransmit(FrameList& Waiting, const EFI_MAC_ADDRESS& DstMac) {
  while (IP4_LINK_TX_TOKEN* Frame = Waiting.TakeFirst()) {
    Frame->DstMac = DstMac;
    mScheduled.Append(*Frame);
  }
}

void Ip4Link::ScheduleFailure(FrameList& Waiting, EFI_STATUS IoStatus, FrameFilter IsMeant) {
  for (IP4_LINK_TX_TOKEN& Frame : Waiting) {
    if (IsMeant(Frame)) {
      Frame.NextStep = Step::Fail;
      Frame.MnpToken.Status = IoStatus;
      Waiting.Remove(Frame);
      mScheduled.Append(Frame);
    }
  }
}

void Ip4Link::ScheduleCancel(const IP4_LINK_INTERFACE& Interface, EFI_STATUS IoStatus, FrameFilter IsMeant) {
  for (IP4_LINK_TX_TOKEN& Frame : mScheduled) {
    if (Frame.NextStep == Step::Transmit && Frame.Interface == &Interface && IsMeant(Frame)) {
      Frame.NextStep = Step::Fail;
      Frame.MnpToken.Status = IoStatus;
    }
  }
  for (IP4_LINK_TX_TOKEN& Frame : mSentFrames) {
    if (Frame.Interface == &Interface && IsMeant(Frame)) {
      Frame.NextStep = Step::Recall;
      mSentFrames.Remove(Frame);
      mScheduled.Append(Frame);
    }
  }
}

void Ip4Link::RunSchedule() {
  while (IP4_LINK_TX_TOKEN* Next = mScheduled.First()) {
    IP4_LINK_TX_TOKEN::Holder Frame = TakeOwned(mScheduled, *Next);
    if (Frame->NextStep == Step::Recall) {
      mSentFrames.Append(*Frame.release());
      if (mMnp) {
        Ignore(mMnp->Cancel(mMnp.get(), &Next->MnpToken));
      }
      continue;
    }
    const EFI_STATUS Status = Frame->NextStep == Step::Fail ? Frame->MnpToken.Status : Transmit(Frame);
    if (Frame) {
      Ip4TxPacketDone(std::move(Frame), Status);
    }
  }
}
