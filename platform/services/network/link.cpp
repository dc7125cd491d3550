#include "services/network/link.h"

#include "base/vector.h"
#include "services/network/deferred_calls.h"

namespace services {
namespace {

constexpr UINTN ShortestFrame = 60;

// A flood must not keep the machine in the timer's notification.
constexpr UINTN MostFramesPerTick = 64;

constexpr UINTN TransmitWaitMicroseconds = 100;
constexpr UINTN MostTransmitWaits = 5000;

}  // namespace

void Link::ReadMode(EFI_SIMPLE_NETWORK_MODE& Mode) {
  if (!mListeners.empty()) {
    UINT32 Interrupts = 0;
    Ignore(mDevice->GetStatus(mDevice.get(), &Interrupts, nullptr));
  }
  Mode = *mDevice->Mode;
  // Not every device fills these in properly.
  Mode.MediaHeaderSize = sizeof(EthernetHeader);
  Mode.MaxPacketSize = std::min<UINT32>(Mode.MaxPacketSize, EthernetMtu);
  Mode.BroadcastAddress = ToMacAddress(EthernetBroadcast);
  Mode.MediaPresent = Mode.MediaPresent || !Mode.MediaPresentSupported;
}

EFI_STATUS Link::Listen(Listener& Added) {
  if (Added.IsListening()) {
    return SetFilters();
  }
  if (mListeners.empty()) {
    TRY(Open());
  }
  mListeners.Append(Added);
  const EFI_STATUS Status = SetFilters();
  if (IsError(Status)) {
    StopListening(Added);
  }
  return Status;
}

void Link::StopListening(Listener& Removed) {
  if (!Removed.IsListening()) {
    return;
  }
  mListeners.Remove(Removed);
  Removed.mNode = {};
  if (mListeners.empty()) {
    Close();
  } else {
    Ignore(SetFilters());
  }
}

EFI_STATUS Link::Open() {
  Event Timer = TRY(Event::Calling<&Link::OnTick>(*this, TPL_CALLBACK, EVT_TIMER));
  TRY(Timer.SetTimer(TimerPeriodic, Listener::TickPeriod));
  if (mDevice->Mode->State == EfiSimpleNetworkStopped) {
    TRY(mDevice->Start(mDevice.get()));
  }
  if (mDevice->Mode->State == EfiSimpleNetworkStarted) {
    TRY(mDevice->Initialize(mDevice.get(), 0, 0));
  }
  mTimer = std::move(Timer);
  return EFI_SUCCESS;
}

void Link::Close() {
  mTimer = {};
  GiveBackLoan();
  Ignore(mDevice->Shutdown(mDevice.get()));
  Ignore(mDevice->Stop(mDevice.get()));
}

// Listeners check the destination themselves, so the device may let more through than they need.
EFI_STATUS Link::SetFilters() {
  const EFI_SIMPLE_NETWORK_MODE& Mode = *mDevice->Mode;
  std::array<EFI_MAC_ADDRESS, MAX_MCAST_FILTER_CNT> Groups;
  UINTN GroupCount = 0;
  UINT32 Wanted = EFI_SIMPLE_NETWORK_RECEIVE_UNICAST | EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST;
  for (const Listener& Next : mListeners) {
    const Listener::Needs Needs = Next.NeedsOfLink();
    Wanted |= Needs.Promiscuous ? EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS : 0;
    for (const EthernetAddress& Group : Needs.Groups) {
      if (GroupCount < std::min<UINTN>(Groups.size(), Mode.MaxMCastFilterCount)) {
        Groups[GroupCount++] = ToMacAddress(Group);
        Wanted |= EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST;
      } else {
        Wanted |= EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS_MULTICAST;
      }
    }
  }
  const EFI_STATUS Status =
      mDevice->ReceiveFilters(mDevice.get(), Wanted & Mode.ReceiveFilterMask,
                              ~Wanted & Mode.ReceiveFilterMask, GroupCount == 0, GroupCount, Groups.data());
  return Status == EFI_UNSUPPORTED ? EFI_SUCCESS : Status;
}

EFI_STATUS Link::Send(const EthernetAddress& Destination, UINT16 Type, ByteSpan Payload) {
  const EthernetHeader Header{Destination, Address(), Type};
  const NetworkFragment Piece{static_cast<UINT32>(Payload.size()), const_cast<UINT8*>(Payload.data())};
  return Send(&Header, {&Piece, 1});
}

EFI_STATUS Link::Send(const EthernetHeader* Header, std::span<const NetworkFragment> Pieces) {
  if (mDevice->Mode->MediaPresentSupported && !mDevice->Mode->MediaPresent) {
    return EFI_NO_MEDIA;
  }
  const MutableByteSpan Frame = mSent.Whole().first(sizeof(EthernetHeader) + EthernetMtu);
  UINTN Size = Header != nullptr ? CopyBytes(Frame, BytesOf(*Header)) : 0;
  for (const NetworkFragment& Piece : Pieces) {
    if (Piece.FragmentLength > Frame.size() - Size) {
      return EFI_INVALID_PARAMETER;
    }
    Size += CopyBytes(Frame.subspan(Size), BytesAt(Piece.FragmentBuffer, Piece.FragmentLength));
  }
  if (Size < ShortestFrame) {
    ZeroMem(&Frame[Size], ShortestFrame - Size);
  }
  return Transmit(std::max(Size, ShortestFrame));
}

// There is one buffer, so the device must have given it back before the next frame is built.
EFI_STATUS Link::Transmit(UINTN Size) {
  if (IsError(mDevice->Transmit(mDevice.get(), 0, Size, &mSent.Header, nullptr, nullptr, nullptr))) {
    return EFI_DEVICE_ERROR;
  }
  for (UINTN Waits = 0; Waits < MostTransmitWaits; ++Waits) {
    void* Finished = nullptr;
    if (IsError(mDevice->GetStatus(mDevice.get(), nullptr, &Finished))) {
      break;
    }
    if (Finished != nullptr) {
      return EFI_SUCCESS;
    }
    Ignore(gBS->Stall(TransmitWaitMicroseconds));
  }
  return EFI_DEVICE_ERROR;
}

EFI_STATUS Link::Hear() {
  if (mLoan == nullptr) {
    mLoan = OrEmpty(ReceivedFrame::TakeSpare());
  }
  FrameBuffer& Into = mLoan != nullptr ? mLoan->Bytes : mReceived;
  const MutableByteSpan Frame = Into.Whole();
  UINTN Size = Frame.size();
  EFI_STATUS Status =
      mDevice->Receive(mDevice.get(), nullptr, &Size, Frame.data(), nullptr, nullptr, nullptr);
  if (Status == EFI_BUFFER_TOO_SMALL) {
    Status = DropLongFrame(Size);
  } else if (Status == EFI_SUCCESS && Size >= sizeof(EthernetHeader)) {
    const EthernetHeader& Header = Into.Header;
    for (Listener& Next : mListeners) {
      Next.OnFrame(Header, Frame.first(Size).subspan(sizeof(EthernetHeader)));
    }
  }
  return Status == EFI_SUCCESS || Status == EFI_NOT_READY ? Status : EFI_DEVICE_ERROR;
}

// A frame longer than any listener takes stays with the device until it is taken, so it is taken into room
// of the size that the device asked for, and dropped. Where even that fails, the device is reset, which
// drops it with the frames behind it, rather than leave the link deaf.
EFI_STATUS Link::DropLongFrame(UINTN Size) {
  EFI_STATUS Status = EFI_OUT_OF_RESOURCES;
  if (Result<Buffer> Room = Buffer::OfSize(Size)) {
    Status = mDevice->Receive(mDevice.get(), nullptr, &Size, Room->data(), nullptr, nullptr, nullptr);
  }
  if (Status == EFI_OUT_OF_RESOURCES || Status == EFI_BUFFER_TOO_SMALL) {
    Status = mDevice->Reset(mDevice.get(), false);
  }
  return Status;
}

Result<ReceivedFrame*> Link::FrameFor(const EthernetHeader& Header, ByteSpan Payload) {
  if (mLoan == nullptr || &Header != &mLoan->Bytes.Header || Payload.data() != mLoan->Bytes.Payload.data()) {
    return ReceivedFrame::CopyOf(Header, Payload);
  }
  ReceivedFrame* Taken = std::exchange(mLoan, nullptr);
  Taken->Describe(static_cast<UINT32>(Payload.size()));
  return Taken;
}

// Freed, since the clients that keep spares may all have gone.
void Link::GiveBackLoan() { Owned<ReceivedFrame>(std::exchange(mLoan, nullptr)).reset(); }

EFI_STATUS Link::Poll() {
  const EFI_STATUS Status = Hear();
  RunDeferredCalls();
  return Status;
}

void Link::OnTick() {
  const auto WantsPolling = [](const Listener& Next) { return Next.NeedsOfLink().BackgroundPolling; };
  UINTN Frames = 0;
  while (Frames < MostFramesPerTick && std::ranges::any_of(mListeners, WantsPolling) &&
         Hear() == EFI_SUCCESS) {
    ++Frames;
  }
  for (Listener& Next : mListeners) {
    Next.OnTick();
  }
  // Last, since one of them may stop the interface.
  RunDeferredCalls();
}

}  // namespace services
