#include "virtio_net/network_device.h"

#include <algorithm>

#include "base/event.h"
#include "base/pages.h"
#include "base/pool.h"
#include "base/processor.h"
#include "net/ip4_address.h"
#include "network_mode/mode_rules.h"
#include "virtio_net/transport.h"

namespace virtio_net {
namespace {

using network_mode::EthernetHeaderSize;
using network_mode::EthernetMtu;

constexpr UINT16 ReceiveQueue = 0;
constexpr UINT16 TransmitQueue = 1;
constexpr UINT16 ControlQueue = 2;  // with a single pair of queues
constexpr UINT16 ReceiveBuffers = 128;
constexpr UINT16 TransmitBuffers = 64;
constexpr UINT16 ControlBuffers = 2;  // one command and the room for its answer

// The device's features that the driver takes when offered.
constexpr UINT64 FeatureMac = UINT64{1} << 5;
constexpr UINT64 FeatureStatus = UINT64{1} << 16;
constexpr UINT64 FeatureControlQueue = UINT64{1} << 17;
constexpr UINT64 FeatureControlReceive = UINT64{1} << 18;
constexpr UINT64 FeatureControlAddress = UINT64{1} << 23;

// The device's configuration, by offsets.
constexpr UINTN ConfigMac = 0;
constexpr UINTN ConfigStatus = 6;
constexpr UINT16 LinkUp = 1;

constexpr UINT64 MediaReadsPerSecond = 100;
// The inverse of the longest wait for the answer to a command, which QEMU gives before its notice returns.
constexpr UINT64 AnswersPerSecond = 10;
// A device that was distrusted is set up again at most this often, so that one that keeps failing costs
// its callers little.
constexpr UINT64 RecoveriesPerSecond = 5;
constexpr UINTN RecoveryWaitMicroseconds = 1000;

// Ethernet's shortest frame, without its check sequence; the statistics count those below it.
constexpr UINTN ShortestFrame = 60;

// Without the control queue's receive commands a device need pass only the frames to its own address, and
// broadcasts.
constexpr UINT32 GuaranteedFilters =
    EFI_SIMPLE_NETWORK_RECEIVE_UNICAST | EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST;

// The control queue's commands, by class, and the device's answer to one that it carried out.
struct ControlHeader {
  UINT8 Class;
  UINT8 Command;
};
static_assert(sizeof(ControlHeader) == 2);

constexpr ControlHeader SetPromiscuous{0, 0};
constexpr ControlHeader SetAllMulticast{0, 1};
constexpr ControlHeader SetAddressTable{1, 0};
constexpr ControlHeader SetAddress{1, 1};
constexpr UINT8 CommandDone = 0;
constexpr UINT8 CommandFailed = 1;

// The data of SetAddressTable: no unicast addresses but the station's own, then the groups. Its counts are
// little-endian, which is also the order of a legacy device on AArch64.
struct AddressTable {
  UINT32 UnicastCount;
  UINT32 GroupCount;
  std::array<std::array<UINT8, EthernetAddressSize>, MAX_MCAST_FILTER_CNT> Groups;
};
static_assert(sizeof(AddressTable) == 8 + 6 * MAX_MCAST_FILTER_CNT);

// The filters that widen what the device passes, and the commands that switch them. It cannot be told of the
// others without the extra receive commands, which the driver does not take.
struct ToldFilter {
  UINT32 Filter;
  ControlHeader Command;
};
constexpr ToldFilter ToldFilters[] = {
    {EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS, SetPromiscuous},
    {EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS_MULTICAST, SetAllMulticast},
};

// Each buffer holds the device's header, and then a whole frame.
constexpr UINTN SlotSize = 2048;
// The header without mergeable buffers: the legacy device's, and the modern one's with its count of buffers.
constexpr UINTN LegacyHeaderSize = 10;
constexpr UINTN ModernHeaderSize = 12;

constexpr UINTN QueuesSize = SplitQueue::BytesFor(ReceiveBuffers) + SplitQueue::BytesFor(TransmitBuffers) +
                             SplitQueue::BytesFor(ControlBuffers);
// The receive buffers, the transmit buffers, and one for a command and its answer.
constexpr UINTN MemorySize = QueuesSize + SlotSize * (ReceiveBuffers + TransmitBuffers + 1);

// The legacy device may want the header in a buffer of its own, unless it takes any layout.
UINT64 NeededFeatures(const MmioTransport& Device) {
  return FeatureMac | (Device.IsLegacy() ? FeatureAnyLayout : 0);
}

// The control queue serves the filters, and the station address where the device lets that be set; a
// device without the receive commands is not given one.
UINT64 ControlFeatures(const MmioTransport& Device) {
  constexpr UINT64 Filters = FeatureControlQueue | FeatureControlReceive;
  if (!Device.Offers(Filters)) {
    return 0;
  }
  return Filters | (Device.Offers(FeatureControlAddress) ? FeatureControlAddress : 0);
}

// The groups that the device is to pass.
std::span<const EFI_MAC_ADDRESS> GroupsOf(const EFI_SIMPLE_NETWORK_MODE& Mode) {
  if ((Mode.ReceiveFilterSetting & EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST) == 0) {
    return {};
  }
  return std::span(Mode.MCastFilter).first(Mode.MCastFilterCount);
}

class Driver {
public:
  Driver(EFI_SIMPLE_NETWORK_PROTOCOL& Interface, MmioTransport Device, Pages Memory)
      : mInterface(Interface),
        mDevice(Device),
        mMemory(std::move(Memory)),
        mHasStatus(Device.Offers(FeatureStatus)),
        mControls(ControlFeatures(Device)),
        mHeaderSize(Device.IsLegacy() ? LegacyHeaderSize : ModernHeaderSize),
        mMode(InitialMode(Device, mHasStatus, mControls)) {}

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
                            const EFI_MAC_ADDRESS* Groups);
  EFI_STATUS StationAddress(BOOLEAN Reset, const EFI_MAC_ADDRESS* New);
  EFI_STATUS Statistics(BOOLEAN Reset, UINTN* Size, void* Table);
  EFI_STATUS MCastIpToMac(BOOLEAN Ipv6, const EFI_IP_ADDRESS* Ip, EFI_MAC_ADDRESS* Mac) const;
  EFI_STATUS GetStatus(UINT32* InterruptStatus, void** TxBuffer);
  EFI_STATUS Transmit(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS* Source,
                      const EFI_MAC_ADDRESS* Destination, const UINT16* Protocol);
  EFI_STATUS Receive(UINTN* HeaderSize, UINTN* Size, void* Frame, EFI_MAC_ADDRESS* Source,
                     EFI_MAC_ADDRESS* Destination, UINT16* Protocol);

  bool HasArrived();
  EFI_STATUS Quiet() const { return mDevice.Reset(); }

private:
  static EFI_SIMPLE_NETWORK_MODE InitialMode(const MmioTransport& Device, bool HasStatus, UINT64 Controls);

  bool Controls(UINT64 Feature) const { return (mControls & Feature) != 0; }
  EFI_STATUS Require(EFI_SIMPLE_NETWORK_STATE State) const;
  EFI_STATUS RequireWorking();
  void AwaitRecovery() const;
  EFI_STATUS Restart();
  EFI_STATUS SetUpDevice();
  EFI_STATUS TellDevice();
  EFI_STATUS TellFilters(EFI_SIMPLE_NETWORK_MODE* Told);
  EFI_STATUS Command(ControlHeader Header, ByteSpan Data);
  EFI_STATUS Settle(EFI_STATUS Told, bool IsAfterReset, auto Forget);
  EFI_STATUS Send(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS* Source,
                  const EFI_MAC_ADDRESS* Destination, const UINT16* Protocol);
  void RefreshMedia(bool Now = false);
  // A frame that the device gave, without its header, and the buffer that holds it.
  struct Arrival {
    VirtqUsedElement Used;
    ByteSpan Frame;
  };

  Result<std::optional<Arrival>> NextArrived();
  void Finish(const Arrival& Oldest);
  void GiveBack(UINT16 Slot);
  EFI_STATUS ReclaimSent();
  EFI_STATUS Failed();
  EFI_STATUS Distrust();

  MutableByteSpan ReceiveSlot(UINT16 Slot) const {
    return mMemory.Bytes().subspan(QueuesSize + SlotSize * Slot, SlotSize);
  }
  MutableByteSpan TransmitSlot(UINT16 Slot) const { return ReceiveSlot(ReceiveBuffers + Slot); }
  // A received frame, without the device's header.
  ByteSpan FrameIn(const VirtqUsedElement& Used) const {
    return ReceiveSlot(static_cast<UINT16>(Used.Id))
        .first(Used.Length)
        .subspan(std::min<UINTN>(Used.Length, mHeaderSize));
  }
  bool IsTooLong(ByteSpan Frame) const { return Frame.size() > EthernetHeaderSize + mMode.MaxPacketSize; }
  MutableByteSpan ControlSlot() const { return TransmitSlot(TransmitBuffers); }

  EFI_SIMPLE_NETWORK_PROTOCOL& mInterface;
  MmioTransport mDevice;
  Pages mMemory;
  bool mHasStatus;
  UINT64 mControls;  // the features of the control queue that the driver takes
  UINTN mHeaderSize;
  EFI_SIMPLE_NETWORK_MODE mMode;
  Event mWaitForPacket;
  bool mBusy = false;
  bool mDeviceFailed = false;
  UINT64 mFailedAt = 0;     // in counts of the timer
  UINT64 mMediaReadAt = 0;  // in counts of the timer
  // Of the frames that the device gave: all of them, those below Ethernet's shortest, and those longer than
  // the mode allows, which are dropped with those too short to have a media header.
  UINT64 mFramesArrived = 0;
  UINT64 mFramesTooShort = 0;
  UINT64 mFramesTooLong = 0;

  SplitQueue mReceived;
  SplitQueue mSent;
  SplitQueue mControl;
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
  for (UINTN Index = 0; Index < EthernetAddressSize; ++Index) {
    Own.Addr[Index] = Device.ReadConfig8(ConfigMac + Index);
  }
  return Own;
}

// The device guarantees no more than the control queue lets the driver ask of it; the filters drop in
// software whatever it lets through beyond them.
EFI_SIMPLE_NETWORK_MODE Driver::InitialMode(const MmioTransport& Device, bool HasStatus, UINT64 Controls) {
  return network_mode::EthernetMode(
      AddressOf(Device),
      {.Filters = (Controls & FeatureControlReceive) != 0 ? network_mode::EveryFilter : GuaranteedFilters,
       .AddressChangeable = (Controls & FeatureControlAddress) != 0,
       .MultipleTransmits = true,
       .MediaPresentSupported = HasStatus});
}

EFI_STATUS Driver::Require(EFI_SIMPLE_NETWORK_STATE State) const {
  return network_mode::Require(mMode, State);
}

// A device that was distrusted is set up afresh by a later call, once it has had a while to settle.
EFI_STATUS Driver::RequireWorking() {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (!mDeviceFailed) {
    return EFI_SUCCESS;
  }
  return HasPassed(mFailedAt, RecoveriesPerSecond) ? Restart() : EFI_DEVICE_ERROR;
}

// Until a distrusted device may be set up again.
void Driver::AwaitRecovery() const {
  while (!HasPassed(mFailedAt, RecoveriesPerSecond)) {
    Ignore(gBS->Stall(RecoveryWaitMicroseconds));
  }
}

// Sets the device up, and tells it again what a reset made it forget. A device that fails at it is left
// reset; what it refuses while it answers is taken out of the mode, so that the next restart does not meet
// the same refusal.
EFI_STATUS Driver::Restart() {
  if (IsError(SetUpDevice())) {
    return Distrust();
  }
  mDeviceFailed = false;
  const EFI_STATUS Status = TellDevice();
  if (IsError(Status)) {
    return mDeviceFailed ? Status : Distrust();
  }
  return EFI_SUCCESS;
}

// Resets the device, and gives it new queues with every receive buffer in them.
EFI_STATUS Driver::SetUpDevice() {
  TRY(mDevice.Reset());
  const UINT64 Features = OrEmpty(mDevice.Negotiate(FeatureStatus, NeededFeatures(mDevice) | mControls));
  const UINT16 ReceiveSize = mDevice.QueueSize(ReceiveQueue, ReceiveBuffers);
  const UINT16 TransmitSize = mDevice.QueueSize(TransmitQueue, TransmitBuffers);
  const bool LacksControlQueue =
      mControls != 0 && mDevice.QueueSize(ControlQueue, ControlBuffers) != ControlBuffers;
  if (Features == 0 || ReceiveSize == 0 || TransmitSize == 0 || LacksControlQueue) {
    mDevice.Fail();
    return EFI_DEVICE_ERROR;
  }
  const MutableByteSpan Queues = mMemory.Bytes().first(QueuesSize);
  constexpr UINTN TransmitAt = SplitQueue::BytesFor(ReceiveBuffers);
  constexpr UINTN ControlAt = TransmitAt + SplitQueue::BytesFor(TransmitBuffers);
  mReceived = SplitQueue(Queues, ReceiveSize);
  mSent = SplitQueue(Queues.subspan(TransmitAt), TransmitSize);
  mControl = SplitQueue(Queues.subspan(ControlAt), ControlBuffers);
  if (IsError(mDevice.SetUpQueue(ReceiveQueue, mReceived)) ||
      IsError(mDevice.SetUpQueue(TransmitQueue, mSent)) ||
      (mControls != 0 && IsError(mDevice.SetUpQueue(ControlQueue, mControl)))) {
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
  mDevice.Ready();
  mDevice.Notify(ReceiveQueue);
  return EFI_SUCCESS;
}

// The station address, where it was changed, and the filters.
EFI_STATUS Driver::TellDevice() {
  if (!Controls(FeatureControlReceive)) {
    return EFI_SUCCESS;
  }
  if (Controls(FeatureControlAddress) && AddressOf(mDevice) != mMode.CurrentAddress) {
    TRY(Settle(Command(SetAddress, std::span(mMode.CurrentAddress.Addr).first(EthernetAddressSize)), true,
               [this] { mMode.CurrentAddress = AddressOf(mDevice); }));
  }
  return TellFilters(nullptr);
}

// Tells the device what the mode's filters need of it and Told's did not, or all of it when Told is null:
// a device that was just reset has an empty table of addresses, but may pass every frame or none. Such a
// device is told the rest of the filters when it refuses one, and the mode loses that one. Told follows
// each part that the device carried out, so that it says what the device has when one is refused.
EFI_STATUS Driver::TellFilters(EFI_SIMPLE_NETWORK_MODE* Told) {
  for (const auto& [Filter, Header] : ToldFilters) {
    const bool IsOn = (mMode.ReceiveFilterSetting & Filter) != 0;
    if (Told == nullptr || IsOn != ((Told->ReceiveFilterSetting & Filter) != 0)) {
      const UINT8 Switch = IsOn ? 1 : 0;
      TRY(Settle(Command(Header, BytesOf(Switch)), Told == nullptr,
                 [this, Filter] { mMode.ReceiveFilterSetting &= ~Filter; }));
      if (Told != nullptr) {
        Told->ReceiveFilterSetting ^= Filter;
      }
    }
  }
  const std::span<const EFI_MAC_ADDRESS> Groups = GroupsOf(mMode);
  if (Told == nullptr ? Groups.empty() : std::ranges::equal(Groups, GroupsOf(*Told))) {
    return EFI_SUCCESS;
  }
  AddressTable Table{.UnicastCount = 0, .GroupCount = static_cast<UINT32>(Groups.size())};
  for (UINTN Index = 0; Index < Groups.size(); ++Index) {
    std::copy_n(Groups[Index].Addr.begin(), EthernetAddressSize, Table.Groups[Index].begin());
  }
  const ByteSpan Data =
      BytesOf(Table).first(offsetof(AddressTable, Groups) + Groups.size() * EthernetAddressSize);
  TRY(Settle(Command(SetAddressTable, Data), Told == nullptr, [this] {
    mMode.ReceiveFilterSetting &= ~EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST;
    mMode.MCastFilterCount = 0;
  }));
  if (Told != nullptr) {
    constexpr UINT32 Multicast = EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST;
    Told->ReceiveFilterSetting =
        (Told->ReceiveFilterSetting & ~Multicast) | (mMode.ReceiveFilterSetting & Multicast);
    Told->MCastFilterCount = mMode.MCastFilterCount;
    Told->MCastFilter = mMode.MCastFilter;
  }
  return EFI_SUCCESS;
}

// A setting that a device just reset refuses, while it answers, is forgotten by the mode: the device keeps
// it as the reset left it. Any other failure is the caller's.
EFI_STATUS Driver::Settle(EFI_STATUS Told, bool IsAfterReset, auto Forget) {
  if (!IsError(Told) || !IsAfterReset || mDeviceFailed) {
    return Told;
  }
  Forget();
  return EFI_SUCCESS;
}

// One command, and the device's answer. A device that keeps the command, or gives back what it was not
// given, is distrusted; one that refuses it has failed only at it.
EFI_STATUS Driver::Command(ControlHeader Header, ByteSpan Data) {
  const MutableByteSpan Slot = ControlSlot();
  const UINTN Size = CopyBytes(Slot, BytesOf(Header));
  const MutableByteSpan Request = Slot.first(Size + CopyBytes(Slot.subspan(Size), Data));
  const MutableByteSpan Answer = Slot.last(1);
  Answer[0] = CommandFailed;
  mControl.OfferRequest(0, Request, Answer);
  mDevice.Notify(ControlQueue);
  const UINT64 Start = ProcessorTimerCount();
  while (true) {
    const Result<std::optional<VirtqUsedElement>> Used = mControl.Peek();
    if (!Used || (!Used->has_value() && HasPassed(Start, AnswersPerSecond))) {
      return Distrust();
    }
    if (Used->has_value()) {
      mControl.Pop();
      return Answer[0] == CommandDone ? EFI_SUCCESS : EFI_DEVICE_ERROR;
    }
  }
}

EFI_STATUS Driver::Initialize() {
  TRY(Require(EfiSimpleNetworkStarted));
  TRY(Restart());
  mMode.State = EfiSimpleNetworkInitialized;
  RefreshMedia(true);
  return EFI_SUCCESS;
}

// The filters and the station address stay as they were, and so do the frames that GetStatus has yet to
// hand back, since the driver sent copies of them.
EFI_STATUS Driver::Reset() {
  TRY(Require(EfiSimpleNetworkInitialized));
  const EFI_STATUS Status = Restart();
  if (IsError(Status)) {
    mMode.State = EfiSimpleNetworkStarted;
  }
  return Status;
}

EFI_STATUS Driver::Shutdown() {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (IsError(Quiet())) {
    return Failed();
  }
  mMode.State = EfiSimpleNetworkStarted;
  mMode.ReceiveFilterSetting = 0;
  mMode.MCastFilterCount = 0;
  mDoneFirst = mDoneCount = 0;
  return EFI_SUCCESS;
}

// A device that has failed is told the filters when it is set up again.
EFI_STATUS Driver::ReceiveFilters(UINT32 Enable, UINT32 Disable, BOOLEAN ResetGroups, UINTN GroupCount,
                                  const EFI_MAC_ADDRESS* Groups) {
  const EFI_SIMPLE_NETWORK_MODE Before = mMode;
  TRY(network_mode::SetReceiveFilters(mMode, Enable, Disable, ResetGroups, GroupCount, Groups));
  if (!Controls(FeatureControlReceive) || mDeviceFailed) {
    return EFI_SUCCESS;
  }
  EFI_SIMPLE_NETWORK_MODE Told = Before;
  const EFI_STATUS Status = TellFilters(&Told);
  if (IsError(Status)) {
    mMode = Before;
    // Refused part way: the parts told go back as well, or the device is set up afresh.
    if (!mDeviceFailed && IsError(TellFilters(&Told)) && !mDeviceFailed) {
      Ignore(Distrust());
    }
  }
  return Status;
}

// A device that has failed is told the address when it is set up again.
EFI_STATUS Driver::StationAddress(BOOLEAN Reset, const EFI_MAC_ADDRESS* New) {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (!Reset && (New == nullptr || (New->Addr[0] & 1) != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  if (!mMode.MacAddressChangeable) {
    return EFI_UNSUPPORTED;
  }
  EFI_MAC_ADDRESS Wanted = mMode.PermanentAddress;
  if (!Reset) {
    Wanted = {};
    std::copy_n(New->Addr.begin(), EthernetAddressSize, Wanted.Addr.begin());
  }
  if (!mDeviceFailed) {
    TRY(Command(SetAddress, std::span(Wanted.Addr).first(EthernetAddressSize)));
  }
  mMode.CurrentAddress = Wanted;
  return EFI_SUCCESS;
}

// Only the counts of frames received that the driver keeps; the others are all ones, which says so.
EFI_STATUS Driver::Statistics(BOOLEAN Reset, UINTN* Size, void* Table) {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (Size == nullptr && Table != nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS Status = EFI_SUCCESS;
  if (Size != nullptr) {
    EFI_NETWORK_STATISTICS Counts;
    SetMem(&Counts, sizeof(Counts), 0xFF);
    Counts.RxTotalFrames = mFramesArrived;
    Counts.RxUndersizeFrames = mFramesTooShort;
    Counts.RxOversizeFrames = mFramesTooLong;
    const UINTN Room = std::exchange(*Size, sizeof(Counts));
    if (Table != nullptr) {
      CopyMem(Table, &Counts, std::min(Room, sizeof(Counts)));
    }
    Status = Table == nullptr || Room < sizeof(Counts) ? EFI_BUFFER_TOO_SMALL : EFI_SUCCESS;
  }
  if (Reset) {
    mFramesArrived = mFramesTooShort = mFramesTooLong = 0;
  }
  return Status;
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
  if (!NetIp4IsMulticast(ToHostOrder(Ip->v4))) {
    return EFI_INVALID_PARAMETER;
  }
  *Mac = Ip4GroupMacAddress(Ip->v4);
  return EFI_SUCCESS;
}

// Each read of the device's registers leaves the emulated processor, and a caller may ask after every
// frame; a cable is not plugged in faster than this.
void Driver::RefreshMedia(bool Now) {
  if (mHasStatus && (Now || HasPassed(mMediaReadAt, MediaReadsPerSecond))) {
    mMediaReadAt = ProcessorTimerCount();
    mMode.MediaPresent = (mDevice.ReadConfig16(ConfigStatus) & LinkUp) != 0;
  }
}

EFI_STATUS Driver::Failed() {
  mDeviceFailed = true;
  mFailedAt = ProcessorTimerCount();
  return EFI_DEVICE_ERROR;
}

// A device that gives back what it was not given is not to be trusted with memory again, until it is set up
// afresh.
EFI_STATUS Driver::Distrust() {
  Ignore(Quiet());
  return Failed();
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

// A frame that finds the device distrusted, or makes it so, is sent once more when the device has been set
// up again, so that one fault of the device costs the caller a wait rather than its frame.
EFI_STATUS Driver::Transmit(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS* Source,
                            const EFI_MAC_ADDRESS* Destination, const UINT16* Protocol) {
  const EFI_STATUS Status = Send(HeaderSize, Size, Frame, Source, Destination, Protocol);
  if (Status != EFI_DEVICE_ERROR || !mDeviceFailed || mMode.State != EfiSimpleNetworkInitialized) {
    return Status;
  }
  AwaitRecovery();
  return Send(HeaderSize, Size, Frame, Source, Destination, Protocol);
}

EFI_STATUS Driver::Send(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS* Source,
                        const EFI_MAC_ADDRESS* Destination, const UINT16* Protocol) {
  TRY(RequireWorking());
  if (Frame == nullptr || (HeaderSize != 0 && (HeaderSize != EthernetHeaderSize || Destination == nullptr ||
                                               Protocol == nullptr))) {
    return EFI_INVALID_PARAMETER;
  }
  if (Size < EthernetHeaderSize) {
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Size > EthernetHeaderSize + EthernetMtu) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(ReclaimSent());
  if (mFreeCount == 0 || mDoneCount == mDone.size()) {
    return EFI_NOT_READY;
  }
  auto* Bytes = static_cast<UINT8*>(Frame);
  if (HeaderSize != 0) {
    const EFI_MAC_ADDRESS& From = Source != nullptr ? *Source : mMode.CurrentAddress;
    std::copy_n(Destination->Addr.begin(), EthernetAddressSize, Bytes);
    std::copy_n(From.Addr.begin(), EthernetAddressSize, Bytes + EthernetAddressSize);
    Bytes[2 * EthernetAddressSize] = static_cast<UINT8>(*Protocol >> 8);
    Bytes[2 * EthernetAddressSize + 1] = static_cast<UINT8>(*Protocol);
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

// Its descriptor still says where the buffer lies, and how long it is.
void Driver::GiveBack(UINT16 Slot) {
  mReceived.OfferAgain(Slot);
  // A device that ran out of buffers waits for this notice, and for nothing else.
  if (mReceived.DeviceWantsNotice()) {
    mDevice.Notify(ReceiveQueue);
  }
}

// The oldest frame that the filters pass, still in its buffer. The others go back to the device, as a
// NIC's own filters would have dropped them; so do those without a whole media header, and those longer
// than the mode lets a caller expect, which a buffer of the device holds but no caller need.
Result<std::optional<Driver::Arrival>> Driver::NextArrived() {
  while (true) {
    const std::optional<VirtqUsedElement> Used = TRY(mReceived.Peek());
    if (!Used) {
      return std::nullopt;
    }
    const Arrival Oldest{*Used, FrameIn(*Used)};
    if (Oldest.Frame.size() >= EthernetHeaderSize && !IsTooLong(Oldest.Frame) &&
        network_mode::Passes(mMode, Oldest.Frame.first(EthernetAddressSize))) {
      return Oldest;
    }
    Finish(Oldest);
  }
}

// Gives the buffer of the oldest frame back to the device, and counts the frame.
void Driver::Finish(const Arrival& Oldest) {
  ++mFramesArrived;
  mFramesTooShort += Oldest.Frame.size() < ShortestFrame ? 1 : 0;
  mFramesTooLong += IsTooLong(Oldest.Frame) ? 1 : 0;
  mReceived.Pop();
  GiveBack(static_cast<UINT16>(Oldest.Used.Id));
}

bool Driver::HasArrived() {
  if (mMode.State != EfiSimpleNetworkInitialized || mDeviceFailed) {
    return false;
  }
  const Result<std::optional<Arrival>> Next = NextArrived();
  return Next && Next->has_value();
}

EFI_STATUS Driver::Receive(UINTN* HeaderSize, UINTN* Size, void* Frame, EFI_MAC_ADDRESS* Source,
                           EFI_MAC_ADDRESS* Destination, UINT16* Protocol) {
  TRY(RequireWorking());
  if (Size == nullptr || Frame == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const Result<std::optional<Arrival>> Next = NextArrived();
  if (!Next) {
    return Distrust();
  }
  if (!Next->has_value()) {
    return EFI_NOT_READY;
  }
  const ByteSpan Arrived = (*Next)->Frame;
  if (std::exchange(*Size, Arrived.size()) < Arrived.size()) {
    return EFI_BUFFER_TOO_SMALL;
  }
  // Straight to memmove, without CopyMem's checks of a range that the driver's own buffer holds.
  std::ranges::copy(Arrived, static_cast<UINT8*>(Frame));
  if (HeaderSize != nullptr) {
    *HeaderSize = EthernetHeaderSize;
  }
  if (Destination != nullptr) {
    *Destination = {};
    std::copy_n(Arrived.begin(), EthernetAddressSize, Destination->Addr.begin());
  }
  if (Source != nullptr) {
    *Source = {};
    std::copy_n(Arrived.begin() + EthernetAddressSize, EthernetAddressSize, Source->Addr.begin());
  }
  if (Protocol != nullptr) {
    *Protocol =
        static_cast<UINT16>(Arrived[2 * EthernetAddressSize] << 8 | Arrived[2 * EthernetAddressSize + 1]);
  }
  Finish(**Next);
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
    Ignore(gDriver->Quiet());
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
      .Statistics = Serve<&Driver::Statistics, BOOLEAN, UINTN*, void*>,
      .MCastIpToMac = ServeMCastIpToMac,
      .NvData = NotOffered,
      .GetStatus = Serve<&Driver::GetStatus, UINT32*, void**>,
      .Transmit = Serve<&Driver::Transmit, UINTN, UINTN, void*, const EFI_MAC_ADDRESS*,
                        const EFI_MAC_ADDRESS*, const UINT16*>,
      .Receive = Serve<&Driver::Receive, UINTN*, UINTN*, void*, EFI_MAC_ADDRESS*, EFI_MAC_ADDRESS*, UINT16*>,
      .WaitForPacket = gDriver->WaitForPacket().Handle(),
      .Mode = &gDriver->Mode()};
  // Only once nothing can undo the takeover: the firmware's driver sets the device up once, and would be
  // left with a device that a reset made deaf. One that does not finish it now is reset again by Initialize.
  Ignore(gDriver->Quiet());
  return EFI_SUCCESS;
}

}  // namespace virtio_net
