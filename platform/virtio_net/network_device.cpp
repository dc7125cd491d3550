#include "virtio_net/network_device.h"

#include <algorithm>

#include "base/event.h"
#include "base/pages.h"
#include "base/pool.h"
#include "base/processor.h"
#include "network_mode/mode_rules.h"
#include "virtio_net/transport.h"

namespace virtio_net {
namespace {

constexpr UINT16 ReceiveQueue = 0;
constexpr UINT16 TransmitQueue = 1;
constexpr UINT16 ReceiveBuffers = 128;
constexpr UINT16 TransmitBuffers = 64;

// The device's features that the driver takes when offered.
constexpr UINT64 FeatureMac = UINT64{1} << 5;
constexpr UINT64 FeatureStatus = UINT64{1} << 16;

// The device's configuration, by offsets.
constexpr UINTN ConfigMac = 0;
constexpr UINTN ConfigStatus = 6;
constexpr UINT16 LinkUp = 1;
constexpr UINT64 MediaReadsPerSecond = 100;

constexpr UINT32 MediaHeaderSize = 14;
constexpr UINT32 Mtu = 1500;
constexpr UINTN MacSize = 6;

// Each buffer holds the device's header, and then a whole frame.
constexpr UINTN SlotSize = 2048;
// The header without mergeable buffers: the legacy device's, and the modern one's with its count of buffers.
constexpr UINTN LegacyHeaderSize = 10;
constexpr UINTN ModernHeaderSize = 12;

constexpr UINTN QueuesSize = SplitQueue::BytesFor(ReceiveBuffers) + SplitQueue::BytesFor(TransmitBuffers);
constexpr UINTN MemorySize = QueuesSize + SlotSize * (ReceiveBuffers + TransmitBuffers);

// The legacy device may want the header in a buffer of its own, unless it takes any layout.
UINT64 NeededFeatures(const MmioTransport& Device) {
  return FeatureMac | (Device.IsLegacy() ? FeatureAnyLayout : 0);
}

constexpr EFI_MAC_ADDRESS Broadcast{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

class Driver {
public:
  Driver(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, MmioTransport Device, Pages Memory)
      : mInterface(Interface),
        mDevice(Device),
        mMemory(std::move(Memory)),
        mHasStatus(Device.Offers(FeatureStatus)),
        mHeaderSize(Device.IsLegacy() ? LegacyHeaderSize : ModernHeaderSize),
        mMode(InitialMode(Device, mHasStatus)) {}

  EFI_SIMPLE_NETWORK_MODE& Mode() { return mMode; }
  Event& WaitForPacket() { return mWaitForPacket; }
  void SetWaitForPacket(Event Made) { mWaitForPacket = std::move(Made); }
  bool Owns(const EFI_SIMPLE_NETWORK_PROTOCOL* This) const { return This == &mInterface; }

  // A call that comes in a notification while another is under way finds the device busy.
  bool Enter() { return !std::exchange(mBusy, true); }
  void Leave() { mBusy = false; }

  EFI_STATUS Start() { return network_mode::Start(mMode); }
  EFI_STATUS Stop() { return network_mode::Stop(mMode); }
  EFI_STATUS Initialize();
  EFI_STATUS Reset();
  EFI_STATUS Shutdown();
  EFI_STATUS ReceiveFilters(UINT32 Enable, UINT32 Disable, BOOLEAN ResetGroups, UINTN GroupCount,
                            const EFI_MAC_ADDRESS* Groups) {
    return network_mode::SetReceiveFilters(mMode, Enable, Disable, ResetGroups, GroupCount, Groups);
  }
  EFI_STATUS StationAddress(BOOLEAN Reset, const EFI_MAC_ADDRESS* New);
  EFI_STATUS MCastIpToMac(BOOLEAN Ipv6, const EFI_IP_ADDRESS* Ip, EFI_MAC_ADDRESS* Mac) const;
  EFI_STATUS GetStatus(UINT32* InterruptStatus, void** TxBuffer);
  EFI_STATUS Transmit(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS* Source,
                      const EFI_MAC_ADDRESS* Destination, const UINT16* Protocol);
  EFI_STATUS Receive(UINTN* HeaderSize, UINTN* Size, void* Frame, EFI_MAC_ADDRESS* Source,
                     EFI_MAC_ADDRESS* Destination, UINT16* Protocol);

  bool HasArrived();
  void Quiet();

private:
  static EFI_SIMPLE_NETWORK_MODE InitialMode(const MmioTransport& Device, bool HasStatus);

  EFI_STATUS Require(EFI_SIMPLE_NETWORK_STATE State) const;
  EFI_STATUS SetUpDevice();
  void RefreshMedia(bool Now = false);
  Result<std::optional<VirtqUsedElement>> NextArrived();
  void GiveBack(UINT16 Slot);
  EFI_STATUS ReclaimSent();
  EFI_STATUS Distrust();
  EFI_STATUS RequireWorking() const {
    TRY(Require(EfiSimpleNetworkInitialized));
    return mDeviceFailed ? EFI_DEVICE_ERROR : EFI_SUCCESS;
  }

  MutableByteSpan ReceiveSlot(UINT16 Slot) const {
    return mMemory.Bytes().subspan(QueuesSize + SlotSize * Slot, SlotSize);
  }
  MutableByteSpan TransmitSlot(UINT16 Slot) const { return ReceiveSlot(ReceiveBuffers + Slot); }

  EFI_SIMPLE_NETWORK_PROTOCOL& mInterface;
  MmioTransport mDevice;
  Pages mMemory;
  bool mHasStatus;
  UINTN mHeaderSize;
  EFI_SIMPLE_NETWORK_MODE mMode;
  Event mWaitForPacket;
  bool mBusy = false;
  bool mDeviceFailed = false;
  UINT64 mMediaReadAt = 0;  // in counts of the timer

  SplitQueue mReceived;
  SplitQueue mSent;
  // Buffers of the transmit queue that the device has given back.
  std::array<UINT16, TransmitBuffers> mFreeSlots{};
  UINT16 mFreeCount = 0;
  // The callers' frames, copied and so done with, that GetStatus has yet to hand back: a ring.
  std::array<void*, TransmitBuffers> mDone{};
  UINTN mDoneFirst = 0;
  UINTN mDoneCount = 0;
  bool mHasSent = false;  // since GetStatus last told of interrupts
};

constinit Driver* gDriver = nullptr;

EFI_MAC_ADDRESS AddressOf(const MmioTransport& Device) {
  EFI_MAC_ADDRESS Own{};
  for (UINTN Index = 0; Index < MacSize; ++Index) {
    Own.Addr[Index] = Device.ReadConfig8(ConfigMac + Index);
  }
  return Own;
}

EFI_SIMPLE_NETWORK_MODE Driver::InitialMode(const MmioTransport& Device, bool HasStatus) {
  const EFI_MAC_ADDRESS Own = AddressOf(Device);
  // The device hears every frame, and the driver keeps what the filters let through.
  return {.State = EfiSimpleNetworkStopped,
          .HwAddressSize = MacSize,
          .MediaHeaderSize = MediaHeaderSize,
          .MaxPacketSize = Mtu,
          .ReceiveFilterMask = network_mode::EveryFilter,
          .MaxMCastFilterCount = MAX_MCAST_FILTER_CNT,
          .CurrentAddress = Own,
          .BroadcastAddress = Broadcast,
          .PermanentAddress = Own,
          .IfType = EthernetIfType,
          .MacAddressChangeable = true,
          .MultipleTxSupported = true,
          .MediaPresentSupported = HasStatus,
          .MediaPresent = true};
}

EFI_STATUS Driver::Require(EFI_SIMPLE_NETWORK_STATE State) const {
  return network_mode::Require(mMode, State);
}

// Resets the device, and gives it new queues with every receive buffer in them.
EFI_STATUS Driver::SetUpDevice() {
  mDeviceFailed = false;
  mDevice.Reset();
  const UINT64 Features = OrEmpty(mDevice.Negotiate(FeatureStatus, NeededFeatures(mDevice)));
  const UINT16 ReceiveSize = mDevice.QueueSize(ReceiveQueue, ReceiveBuffers);
  const UINT16 TransmitSize = mDevice.QueueSize(TransmitQueue, TransmitBuffers);
  if (Features == 0 || ReceiveSize == 0 || TransmitSize == 0) {
    mDevice.Fail();
    return EFI_DEVICE_ERROR;
  }
  const MutableByteSpan Queues = mMemory.Bytes().first(QueuesSize);
  mReceived = SplitQueue(Queues, ReceiveSize);
  mSent = SplitQueue(Queues.subspan(SplitQueue::BytesFor(ReceiveBuffers)), TransmitSize);
  if (IsError(mDevice.SetUpQueue(ReceiveQueue, mReceived)) ||
      IsError(mDevice.SetUpQueue(TransmitQueue, mSent))) {
    mDevice.Fail();
    return EFI_DEVICE_ERROR;
  }
  for (UINT16 Slot = 0; Slot < ReceiveSize; ++Slot) {
    const MutableByteSpan Buffer = ReceiveSlot(Slot);
    mReceived.Offer(Slot, reinterpret_cast<UINTN>(Buffer.data()), SlotSize, true);
  }
  mFreeCount = TransmitSize;
  for (UINT16 Slot = 0; Slot < TransmitSize; ++Slot) {
    mFreeSlots[Slot] = Slot;
    // The header asks for nothing: no checksum to fill in, no segmentation.
    ZeroMem(TransmitSlot(Slot).data(), mHeaderSize);
  }
  mDoneFirst = mDoneCount = 0;
  mHasSent = false;
  mDevice.Ready();
  mDevice.Notify(ReceiveQueue);
  return EFI_SUCCESS;
}

EFI_STATUS Driver::Initialize() {
  TRY(Require(EfiSimpleNetworkStarted));
  TRY(SetUpDevice());
  mMode.State = EfiSimpleNetworkInitialized;
  RefreshMedia(true);
  return EFI_SUCCESS;
}

// The filters and the station address stay as they were.
EFI_STATUS Driver::Reset() {
  TRY(Require(EfiSimpleNetworkInitialized));
  const EFI_STATUS Status = SetUpDevice();
  if (IsError(Status)) {
    mMode.State = EfiSimpleNetworkStarted;
  }
  return Status;
}

void Driver::Quiet() {
  mDevice.Reset();
  mDoneFirst = mDoneCount = 0;
}

EFI_STATUS Driver::Shutdown() {
  TRY(Require(EfiSimpleNetworkInitialized));
  Quiet();
  mMode.State = EfiSimpleNetworkStarted;
  mMode.ReceiveFilterSetting = 0;
  mMode.MCastFilterCount = 0;
  return EFI_SUCCESS;
}

EFI_STATUS Driver::StationAddress(BOOLEAN Reset, const EFI_MAC_ADDRESS* New) {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (Reset) {
    mMode.CurrentAddress = mMode.PermanentAddress;
    return EFI_SUCCESS;
  }
  if (New == nullptr || (New->Addr[0] & 1) != 0) {
    return EFI_INVALID_PARAMETER;
  }
  mMode.CurrentAddress = {};
  std::copy_n(New->Addr.begin(), MacSize, mMode.CurrentAddress.Addr.begin());
  return EFI_SUCCESS;
}

// RFC 1112 and RFC 2464.
EFI_STATUS Driver::MCastIpToMac(BOOLEAN Ipv6, const EFI_IP_ADDRESS* Ip, EFI_MAC_ADDRESS* Mac) const {
  if (mMode.State == EfiSimpleNetworkStopped) {
    return EFI_NOT_STARTED;
  }
  if (Ip == nullptr || Mac == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (Ipv6) {
    const auto& Address = Ip->v6.Addr;
    if (Address[0] != 0xFF) {
      return EFI_INVALID_PARAMETER;
    }
    *Mac = {{0x33, 0x33, Address[12], Address[13], Address[14], Address[15]}};
    return EFI_SUCCESS;
  }
  const auto& Address = Ip->v4.Addr;
  if ((Address[0] & 0xF0) != 0xE0) {
    return EFI_INVALID_PARAMETER;
  }
  *Mac = {{0x01, 0x00, 0x5E, static_cast<UINT8>(Address[1] & 0x7F), Address[2], Address[3]}};
  return EFI_SUCCESS;
}

// Each read of the device's registers leaves the emulated processor, and a caller may ask after every
// frame; a cable is not plugged in faster than this.
void Driver::RefreshMedia(bool Now) {
  const UINT64 Time = ProcessorTimerCount();
  if (mHasStatus && (Now || Time - mMediaReadAt >= ProcessorTimerFrequency() / MediaReadsPerSecond)) {
    mMediaReadAt = Time;
    mMode.MediaPresent = (mDevice.ReadConfig16(ConfigStatus) & LinkUp) != 0;
  }
}

// A device that gives back what it was not given is not to be trusted with memory again, until a reset.
EFI_STATUS Driver::Distrust() {
  mDeviceFailed = true;
  Quiet();
  return EFI_DEVICE_ERROR;
}

EFI_STATUS Driver::ReclaimSent() {
  while (true) {
    const Result<std::optional<VirtqUsedElement>> Next = mSent.Peek();
    if (!Next) {
      return Distrust();
    }
    const std::optional<VirtqUsedElement> Used = *Next;
    if (!Used) {
      return EFI_SUCCESS;
    }
    mSent.Pop();
    mFreeSlots[mFreeCount++] = static_cast<UINT16>(Used->Id);
  }
}

EFI_STATUS Driver::GetStatus(UINT32* InterruptStatus, void** TxBuffer) {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (InterruptStatus != nullptr) {
    *InterruptStatus = (HasArrived() ? EFI_SIMPLE_NETWORK_RECEIVE_INTERRUPT : 0) |
                       (std::exchange(mHasSent, false) ? EFI_SIMPLE_NETWORK_TRANSMIT_INTERRUPT : 0);
  }
  if (TxBuffer != nullptr) {
    *TxBuffer = nullptr;
    if (mDoneCount != 0) {
      *TxBuffer = mDone[mDoneFirst];
      mDoneFirst = (mDoneFirst + 1) % mDone.size();
      --mDoneCount;
    }
  }
  RefreshMedia();
  return EFI_SUCCESS;
}

EFI_STATUS Driver::Transmit(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS* Source,
                            const EFI_MAC_ADDRESS* Destination, const UINT16* Protocol) {
  TRY(RequireWorking());
  if (Frame == nullptr ||
      (HeaderSize != 0 && (HeaderSize != MediaHeaderSize || Destination == nullptr || Protocol == nullptr))) {
    return EFI_INVALID_PARAMETER;
  }
  if (Size < MediaHeaderSize) {
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Size > MediaHeaderSize + Mtu) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(ReclaimSent());
  if (mFreeCount == 0 || mDoneCount == mDone.size()) {
    return EFI_NOT_READY;
  }
  auto* Bytes = static_cast<UINT8*>(Frame);
  if (HeaderSize != 0) {
    const EFI_MAC_ADDRESS& From = Source != nullptr ? *Source : mMode.CurrentAddress;
    std::copy_n(Destination->Addr.begin(), MacSize, Bytes);
    std::copy_n(From.Addr.begin(), MacSize, Bytes + MacSize);
    Bytes[2 * MacSize] = static_cast<UINT8>(*Protocol >> 8);
    Bytes[2 * MacSize + 1] = static_cast<UINT8>(*Protocol);
  }
  const UINT16 Slot = mFreeSlots[--mFreeCount];
  const MutableByteSpan Buffer = TransmitSlot(Slot);
  CopyMem(Buffer.data() + mHeaderSize, Bytes, Size);
  mSent.Offer(Slot, reinterpret_cast<UINTN>(Buffer.data()), static_cast<UINT32>(mHeaderSize + Size), false);
  if (mSent.DeviceWantsNotice()) {
    mDevice.Notify(TransmitQueue);
  }
  mDone[(mDoneFirst + mDoneCount++) % mDone.size()] = Frame;
  mHasSent = true;
  return EFI_SUCCESS;
}

void Driver::GiveBack(UINT16 Slot) {
  mReceived.Offer(Slot, reinterpret_cast<UINTN>(ReceiveSlot(Slot).data()), SlotSize, true);
  // A device that ran out of buffers waits for this notice, and for nothing else.
  if (mReceived.DeviceWantsNotice()) {
    mDevice.Notify(ReceiveQueue);
  }
}

// The oldest frame that the filters pass, still in its buffer. The others go back to the device, as a
// NIC's own filters would have dropped them.
Result<std::optional<VirtqUsedElement>> Driver::NextArrived() {
  while (true) {
    const std::optional<VirtqUsedElement> Used = TRY(mReceived.Peek());
    if (!Used) {
      return std::nullopt;
    }
    const ByteSpan Frame = ReceiveSlot(static_cast<UINT16>(Used->Id)).first(Used->Length);
    if (Frame.size() >= mHeaderSize + MediaHeaderSize &&
        network_mode::Passes(mMode, Frame.subspan(mHeaderSize, MacSize))) {
      return Used;
    }
    mReceived.Pop();
    GiveBack(static_cast<UINT16>(Used->Id));
  }
}

bool Driver::HasArrived() {
  if (mMode.State != EfiSimpleNetworkInitialized || mDeviceFailed) {
    return false;
  }
  const Result<std::optional<VirtqUsedElement>> Next = NextArrived();
  return Next && Next->has_value();
}

EFI_STATUS Driver::Receive(UINTN* HeaderSize, UINTN* Size, void* Frame, EFI_MAC_ADDRESS* Source,
                           EFI_MAC_ADDRESS* Destination, UINT16* Protocol) {
  TRY(RequireWorking());
  if (Size == nullptr || Frame == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const Result<std::optional<VirtqUsedElement>> Next = NextArrived();
  if (!Next) {
    return Distrust();
  }
  if (!Next->has_value()) {
    return EFI_NOT_READY;
  }
  const UINT16 Slot = static_cast<UINT16>((*Next)->Id);
  const ByteSpan Arrived = ReceiveSlot(Slot).first((*Next)->Length).subspan(mHeaderSize);
  if (std::exchange(*Size, Arrived.size()) < Arrived.size()) {
    return EFI_BUFFER_TOO_SMALL;
  }
  CopyMem(Frame, Arrived.data(), Arrived.size());
  if (HeaderSize != nullptr) {
    *HeaderSize = MediaHeaderSize;
  }
  if (Destination != nullptr) {
    *Destination = {};
    std::copy_n(Arrived.begin(), MacSize, Destination->Addr.begin());
  }
  if (Source != nullptr) {
    *Source = {};
    std::copy_n(Arrived.begin() + MacSize, MacSize, Source->Addr.begin());
  }
  if (Protocol != nullptr) {
    *Protocol = static_cast<UINT16>(Arrived[2 * MacSize] << 8 | Arrived[2 * MacSize + 1]);
  }
  mReceived.Pop();
  GiveBack(Slot);
  return EFI_SUCCESS;
}

// The protocol's members: each checks that it was called on the interface taken over, and then calls the
// driver's routine.
template <auto Method, typename... Parameters>
EFI_STATUS Serve(EFI_SIMPLE_NETWORK_PROTOCOL* This, Parameters... Arguments) {
  if (gDriver == nullptr || !gDriver->Owns(This)) {
    return EFI_INVALID_PARAMETER;
  }
  if (!gDriver->Enter()) {
    return EFI_NOT_READY;
  }
  const EFI_STATUS Status = (gDriver->*Method)(Arguments...);
  gDriver->Leave();
  return Status;
}

EFI_STATUS ServeInitialize(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN, UINTN) {
  return Serve<&Driver::Initialize>(This);
}

EFI_STATUS ServeReset(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN) { return Serve<&Driver::Reset>(This); }

EFI_STATUS ServeMCastIpToMac(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN Ipv6, const EFI_IP_ADDRESS* Ip,
                             EFI_MAC_ADDRESS* Mac) {
  return Serve<&Driver::MCastIpToMac, BOOLEAN, const EFI_IP_ADDRESS*, EFI_MAC_ADDRESS*>(This, Ipv6, Ip, Mac);
}

constexpr auto NotOffered = [](auto...) { return EFI_UNSUPPORTED; };

void SignalWhenArrived(EFI_EVENT Self, void*) {
  if (gDriver != nullptr && gDriver->Enter()) {
    const bool Arrived = gDriver->HasArrived();
    gDriver->Leave();
    if (Arrived) {
      Ignore(gBS->SignalEvent(Self));
    }
  }
}

// The device must not write into memory that the next owner of it has been given.
void QuietAtExit(EFI_EVENT, void*) {
  if (gDriver != nullptr && gDriver->Mode().State == EfiSimpleNetworkInitialized) {
    gDriver->Quiet();
  }
}

}  // namespace

std::optional<EFI_MAC_ADDRESS> PermanentAddress(UINTN Base) {
  const std::optional<MmioTransport> Device = MmioTransport::At(Base, NetworkDeviceId);
  if (!Device || !Device->Offers(FeatureMac)) {
    return std::nullopt;
  }
  return AddressOf(*Device);
}

EFI_STATUS TakeOver(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, UINTN Base) {
  const std::optional<MmioTransport> Device = MmioTransport::At(Base, NetworkDeviceId);
  if (!Device) {
    return EFI_UNSUPPORTED;
  }
  if (!Device->Offers(NeededFeatures(*Device))) {
    return EFI_UNSUPPORTED;
  }
  Pages Memory = TRY(Pages::Allocate(PagesFor(MemorySize)));
  Owned<Driver> Made = TRY(New<Driver>(Interface, *Device, std::move(Memory)));
  Made->SetWaitForPacket(TRY(Event::Create(EVT_NOTIFY_WAIT, TPL_NOTIFY, SignalWhenArrived)));
  Ignore(TRY(Event::Create(EVT_SIGNAL_EXIT_BOOT_SERVICES, TPL_CALLBACK, QuietAtExit)).Release());

  // The firmware's driver is stopped first, so that nothing of it polls the device again.
  if (Interface.Mode->State == EfiSimpleNetworkInitialized) {
    Ignore(Interface.Shutdown(&Interface));
  }
  if (Interface.Mode->State == EfiSimpleNetworkStarted) {
    Ignore(Interface.Stop(&Interface));
  }
  Device->Reset();
  gDriver = Made.release();
  Interface = {
      .Revision = EFI_SIMPLE_NETWORK_PROTOCOL_REVISION,
      .Start = Serve<&Driver::Start>,
      .Stop = Serve<&Driver::Stop>,
      .Initialize = ServeInitialize,
      .Reset = ServeReset,
      .Shutdown = Serve<&Driver::Shutdown>,
      .ReceiveFilters =
          Serve<&Driver::ReceiveFilters, UINT32, UINT32, BOOLEAN, UINTN, const EFI_MAC_ADDRESS*>,
      .StationAddress = Serve<&Driver::StationAddress, BOOLEAN, const EFI_MAC_ADDRESS*>,
      .Statistics = NotOffered,
      .MCastIpToMac = ServeMCastIpToMac,
      .NvData = NotOffered,
      .GetStatus = Serve<&Driver::GetStatus, UINT32*, void**>,
      .Transmit = Serve<&Driver::Transmit, UINTN, UINTN, void*, const EFI_MAC_ADDRESS*,
                        const EFI_MAC_ADDRESS*, const UINT16*>,
      .Receive = Serve<&Driver::Receive, UINTN*, UINTN*, void*, EFI_MAC_ADDRESS*, EFI_MAC_ADDRESS*, UINT16*>,
      .WaitForPacket = gDriver->WaitForPacket().Handle(),
      .Mode = &gDriver->Mode()};
  return EFI_SUCCESS;
}

}  // namespace virtio_net
