/*
 * Drives a virtio network driver through the Simple Network Protocol it publishes, against a fake
 * device whose registers, queues and faults the tests can set and inspect. The fixture gives the
 * driver a firmware interface to replace, and a test then goes through takeover, Start, Initialize
 * and a choice of filters before frames can flow. Outgoing frames are read back from the device's
 * list of sent ones, incoming ones are put in with Arrive and fetched with Receive. The tests run
 * once for each of four device kinds, so expectations branch on whether the device is legacy and
 * whether it has a control queue. Time matters too: recovery after a fault needs the clock to move
 * on before the next call.
 */
#include "virtio_net/network_device.h"

#include <variant>

#include "base/services.h"
#include "fake_device.h"
#include "support/machine_test.h"

namespace {

using Protocol = EFI_SIMPLE_NETWORK_PROTOCOL;
using Outcome = std::variant<EFI_STATUS, Bytes>;  // a frame received, or why there was none

// Both sizes are compared with the queue sizes the device was told, and the burst and slow device
// tests fill the queues exactly, so they must change together with the driver's.
constexpr UINTN SlotCount = 128;   // the driver's receive buffers
constexpr UINTN MostPending = 64;  // and transmit buffers
constexpr std::array<UINT8, 6> Own = FakeNetworkDevice::Permanent;
// The lowest bit of the first byte is clear, so this is a unicast address. It has to be, because
// tests also give it to StationAddress, which refuses group addresses.
constexpr std::array<UINT8, 6> Peer{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr std::array<UINT8, 6> Group{0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};

constexpr UINT32 Unicast = EFI_SIMPLE_NETWORK_RECEIVE_UNICAST;
constexpr UINT32 Multicast = EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST;
constexpr UINT32 ToAll = EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST;
constexpr UINT32 Promiscuous = EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS;
constexpr UINT32 AnyGroup = EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS_MULTICAST;
constexpr UINT32 EveryFilter = Unicast | Multicast | ToAll | Promiscuous | AnyGroup;

// How long a distrusted device is left alone before a call sets it up again.
constexpr UINT64 RecoveryMilliseconds = 200;

// A frame of Size bytes to Destination, with a counter in its payload so that order shows.
Bytes FrameTo(std::array<UINT8, 6> Destination, UINT8 Counter = 0, UINTN Size = 60) {
  // Size must be at least 14, since the header bytes are written whatever the size. FrameTo(Own,
  // 7) gives six bytes of Own, six of Peer, 08 00, and then 46 bytes of 7.
  Bytes Frame(Size, Counter);
  std::copy(Destination.begin(), Destination.end(), Frame.begin());
  std::copy(Peer.begin(), Peer.end(), Frame.begin() + 6);
  // The type 0x0800 goes high byte first, as on the wire; Receive is later expected to give it
  // back as the number 0x0800.
  Frame[12] = 0x08;
  Frame[13] = 0x00;
  return Frame;
}

EFI_MAC_ADDRESS Mac(std::array<UINT8, 6> Address) {
  // The UEFI type is longer than six bytes. Zeroing the rest lets whole addresses be compared
  // without stray bytes making equal ones differ.
  EFI_MAC_ADDRESS Whole{};
  std::copy(Address.begin(), Address.end(), Whole.Addr.begin());
  return Whole;
}

// The firmware's own interface for the device, which the driver stops before it takes over.
EFI_SIMPLE_NETWORK_MODE gFirmwareMode{};
// Counts both firmware functions together: 2 after a full takeover, 0 when the firmware has been
// left alone.
UINTN gFirmwareCalls = 0;

// Leaves the state at Started, and FirmwareStop leaves it at Stopped. Calling them in the wrong
// order would therefore end in Started, which the check for Stopped after a takeover catches.
EFI_STATUS FirmwareShutdown(Protocol*) {
  ++gFirmwareCalls;
  gFirmwareMode.State = EfiSimpleNetworkStarted;
  return EFI_SUCCESS;
}

EFI_STATUS FirmwareStop(Protocol*) {
  ++gFirmwareCalls;
  gFirmwareMode.State = EfiSimpleNetworkStopped;
  return EFI_SUCCESS;
}

// The parameter is the kind of device. The firmware's mode and call counter are globals because
// the protocol's entries are plain function pointers, which cannot carry a fixture with them.
class NetworkDeviceTest : public MachineTest, public testing::WithParamInterface<FakeNetworkDevice::Kind> {
protected:
  NetworkDeviceTest() {
    // Globals outlive a test, so both are set afresh here. Starting from Initialized means that a
    // takeover has to shut the firmware's driver down and then stop it.
    gFirmwareMode = {.State = EfiSimpleNetworkInitialized};
    gFirmwareCalls = 0;
    // Only these members are set and the other entries stay null, so the firmware side offers
    // nothing but what a takeover needs.
    Interface = {.Stop = FirmwareStop, .Shutdown = FirmwareShutdown, .Mode = &gFirmwareMode};
  }

  // The order is fixed by the protocol's states: Start is refused once started, Initialize before
  // Start. The filters come last because Initialize leaves none on, and a frame would otherwise
  // not be received.
  void TakeOverAndStart() {
    ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
    ASSERT_OK(Interface.Start(&Interface));
    ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
    ASSERT_OK(Filter(Unicast | ToAll));
  }

  // A header size of 0 says that the frame already holds its media header. The address of Frame's
  // data is what Recycled later hands back, so tests can compare pointers to see whose buffer
  // returned.
  EFI_STATUS Send(Bytes& Frame) {
    return Interface.Transmit(&Interface, 0, Frame.size(), Frame.data(), nullptr, nullptr, nullptr);
  }

  // The next frame that the interface gives, or its status.
  Outcome Take(UINTN Room = 1514) {
    // Room is the space offered to Receive, by default 1514 for 1500 bytes of payload and 14 of
    // header. Size goes in as that space and comes back as the frame's length, to which the buffer
    // is then cut.
    Bytes Frame(Room);
    UINTN Size = Frame.size();
    const EFI_STATUS Status =
        Interface.Receive(&Interface, nullptr, &Size, Frame.data(), nullptr, nullptr, nullptr);
    // The status and the bytes are different alternatives of the variant, so one comparison tells
    // a wrong frame from no frame, and a status cannot pass for a frame.
    if (Status != EFI_SUCCESS) {
      return Status;
    }
    Frame.resize(Size);
    return Frame;
  }

  std::vector<void*> Recycled() {
    std::vector<void*> Buffers;
    void* Next = nullptr;
    // GetStatus gives one finished transmit buffer a call and null when there is none left. The
    // loop empties the list, so a second call of this method shows only buffers finished since.
    while (Interface.GetStatus(&Interface, nullptr, &Next) == EFI_SUCCESS && Next != nullptr) {
      Buffers.push_back(Next);
    }
    return Buffers;
  }

  bool HasControlQueue() const { return GetParam().HasControlQueue; }

  // Makes the setting exactly Filters, by enabling these and disabling the others that the mode
  // offers. With a mask of 0x1F, Unicast | ToAll is 0x05 and 0x1A is disabled. Without groups the
  // reset flag is set, so a group list from an earlier call does not linger. It reads the driver's
  // mask, so it belongs after TakeOver.
  EFI_STATUS Filter(UINT32 Filters, UINTN GroupCount = 0, const EFI_MAC_ADDRESS* Groups = nullptr) {
    return Interface.ReceiveFilters(&Interface, Filters, ~Filters & Interface.Mode->ReceiveFilterMask,
                                    GroupCount == 0, GroupCount, Groups);
  }

  FakeNetworkDevice& Device = Machine().Attach<FakeNetworkDevice>(GetParam());
  Protocol Interface{};
  // The device as the firmware's driver set it up.
  const UINT32 FirmwareStatus = GetParam().Legacy ? 1 | 2 | 4 : 1 | 2 | 8 | 4;
};

// Crosses the two properties that the driver must adapt to: the legacy or modern register layout,
// and the presence of the queue that takes commands.
INSTANTIATE_TEST_SUITE_P(, NetworkDeviceTest,
                         testing::Values(FakeNetworkDevice::Kind{.Legacy = true, .HasControlQueue = true},
                                         FakeNetworkDevice::Kind{.Legacy = true, .HasControlQueue = false},
                                         FakeNetworkDevice::Kind{.Legacy = false, .HasControlQueue = true},
                                         FakeNetworkDevice::Kind{.Legacy = false, .HasControlQueue = false}),
                         [](const testing::TestParamInfo<FakeNetworkDevice::Kind>& Info) {
                           // GoogleTest needs names that are unique and made of letters and
                           // digits; these come out as, for example, LegacyWithoutControlQueue.
                           return std::string(Info.param.Legacy ? "Legacy" : "Modern") +
                                  (Info.param.HasControlQueue ? "WithControlQueue" : "WithoutControlQueue");
                         });

TEST_P(NetworkDeviceTest, TakingOverStopsTheFirmwareAndShowsTheDevice) {
  // The device starts out as running, so that the 0 expected after the takeover can only come from
  // a reset.
  Device.Status = FirmwareStatus;
  ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
  EXPECT_EQ(gFirmwareMode.State, EfiSimpleNetworkStopped);
  // One call of Shutdown and one of Stop.
  EXPECT_EQ(gFirmwareCalls, 2U);
  EXPECT_EQ(Device.Status, 0U) << "reset, and left alone until initialised";

  const EFI_SIMPLE_NETWORK_MODE& Mode = *Interface.Mode;
  EXPECT_EQ(Mode.State, EfiSimpleNetworkStopped);
  EXPECT_EQ(Mode.CurrentAddress, Mac(Own));
  EXPECT_EQ(Mode.PermanentAddress, Mac(Own));
  EXPECT_EQ(Mode.BroadcastAddress, Mac({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Mode.HwAddressSize, 6U);
  EXPECT_EQ(Mode.MediaHeaderSize, 14U);
  EXPECT_EQ(Mode.MaxPacketSize, 1500U);
  EXPECT_EQ(Mode.IfType, EthernetIfType);
  // Without a control queue the device cannot be told about groups or promiscuous mode, so the
  // driver offers just unicast and broadcast, and no group list or change of address.
  EXPECT_EQ(Mode.ReceiveFilterMask, HasControlQueue() ? EveryFilter : Unicast | ToAll)
      << "only what the device guarantees";
  EXPECT_EQ(Mode.MaxMCastFilterCount, HasControlQueue() ? MAX_MCAST_FILTER_CNT : 0);
  EXPECT_EQ(Mode.MacAddressChangeable, HasControlQueue());
  EXPECT_TRUE(Mode.MediaPresentSupported);
  EXPECT_NE(Interface.WaitForPacket, nullptr);
  EXPECT_EQ(virtio_net::PermanentAddress(FakeNetworkDevice::Base), Mac(Own));

  ASSERT_OK(Interface.Start(&Interface));
  ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
  // Each kind has its own layout feature, and the comparison below is for equality, so a feature
  // accepted beyond those listed fails the test as well.
  const UINT64 Layout = GetParam().Legacy ? fake_device::AnyLayout : fake_device::Version1;
  EXPECT_EQ(Device.DriverFeatures,
            fake_device::Mac | fake_device::Status | Layout | (HasControlQueue() ? fake_device::Controls : 0))
      << "and never mergeable buffers, whose header is another";
  // The bits are virtio's steps of setting up: acknowledged, driver found, features agreed (8) and
  // driver ready (4). A legacy device has no step for agreeing on features.
  EXPECT_EQ(Device.Status, GetParam().Legacy ? 1U | 2U | 4U : 1U | 2U | 8U | 4U);
  EXPECT_TRUE(Device.Queues[0].Ready && Device.Queues[1].Ready);
  EXPECT_EQ(Device.Queues[2].Ready, HasControlQueue());
  EXPECT_EQ(Device.Queues[0].Size, SlotCount);
  EXPECT_EQ(Device.Queues[1].Size, MostPending);
  // The whole batch of 128 receive buffers is announced with a single notice.
  EXPECT_EQ(Device.Notices[0], 1U);
  EXPECT_FALSE(HasControlQueue() && Device.Promiscuous) << "told that no filter is on";

  // Shutdown resets the device and returns the interface to Started, which is the state that Stop
  // needs.
  ASSERT_OK(Interface.Shutdown(&Interface));
  EXPECT_EQ(Device.Status, 0U);
  EXPECT_OK(Interface.Stop(&Interface));
}

TEST_P(NetworkDeviceTest, NoDeviceLeavesTheInterfaceAlone) {
  Device.IsPresent = false;
  EXPECT_EQ(virtio_net::PermanentAddress(FakeNetworkDevice::Base), std::nullopt);
  // The refusal must come before anything is changed: the firmware's mode is still in place and
  // neither of its functions has been called, so the firmware's interface stays usable.
  EXPECT_EQ(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base), EFI_UNSUPPORTED);
  EXPECT_EQ(Interface.Mode, &gFirmwareMode);
  EXPECT_EQ(gFirmwareCalls, 0U);
}

TEST_P(NetworkDeviceTest, FramesGoAndComeWholeAndInOrder) {
  TakeOverAndStart();
  std::vector<Bytes> Frames;
  for (UINT8 Counter = 0; Counter < 3; ++Counter) {
    // The sizes are 60, 760 and 1460 bytes, so a length mixed up between frames would show as well
    // as a wrong order.
    Frames.push_back(FrameTo(Peer, Counter, 60 + Counter * 700));
  }
  for (Bytes& Frame : Frames) {
    ASSERT_OK(Send(Frame));
  }
  ASSERT_EQ(Device.Sent.size(), 3U);
  for (UINTN Index = 0; Index < Frames.size(); ++Index) {
    EXPECT_EQ(Device.Sent[Index], Frames[Index]);
  }
  // The buffers come back in the order they were sent, and they are the callers' own pointers.
  EXPECT_EQ(Recycled(), (std::vector<void*>{Frames[0].data(), Frames[1].data(), Frames[2].data()}));

  for (UINT8 Counter = 0; Counter < 3; ++Counter) {
    ASSERT_TRUE(Device.Arrive(FrameTo(Own, Counter, 1514)));
  }
  // A buffer that is too small must not use up the frame: the loop after this still finds counter
  // 0 first.
  EXPECT_EQ(Take(100), Outcome(EFI_BUFFER_TOO_SMALL)) << "and the frame is kept";
  for (UINT8 Counter = 0; Counter < 3; ++Counter) {
    EXPECT_EQ(Take(), Outcome(FrameTo(Own, Counter, 1514)));
  }
  EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));
}

TEST_P(NetworkDeviceTest, TheDriverFillsInAndReadsTheMediaHeader) {
  TakeOverAndStart();
  // The first 14 bytes also start as 0xAB, so a header byte that the driver failed to write would
  // stay visible in what the device sent.
  Bytes Frame(60, 0xAB);
  const EFI_MAC_ADDRESS To = Mac(Peer);
  const UINT16 Type = 0x0806;
  // A header size of 14 asks the driver to write the header into the buffer. The source address is
  // null, which stands for the current station address, hence Own in the expected frame.
  ASSERT_OK(Interface.Transmit(&Interface, 14, Frame.size(), Frame.data(), nullptr, &To, &Type));
  Bytes Expected = FrameTo(Peer, 0xAB);
  std::copy(Own.begin(), Own.end(), Expected.begin() + 6);
  Expected[12] = 0x08;
  Expected[13] = 0x06;
  ASSERT_EQ(Device.Sent.size(), 1U);
  EXPECT_EQ(Device.Sent[0], Expected);

  ASSERT_TRUE(Device.Arrive(FrameTo(Own, 7)));
  Bytes Room(1514);
  UINTN Size = Room.size();
  UINTN HeaderSize = 0;
  EFI_MAC_ADDRESS From{};
  EFI_MAC_ADDRESS Destination{};
  UINT16 Protocol = 0;
  ASSERT_OK(Interface.Receive(&Interface, &HeaderSize, &Size, Room.data(), &From, &Destination, &Protocol));
  EXPECT_EQ(HeaderSize, 14U);
  // The size counts the 14 header bytes, which stay in the buffer even though they are also
  // returned taken apart.
  EXPECT_EQ(Size, 60U);
  EXPECT_EQ(From, Mac(Peer));
  EXPECT_EQ(Destination, Mac(Own));
  EXPECT_EQ(Protocol, 0x0800);
}

// The device's buffers hold longer frames than the mode allows, and any length may come down the cable: a
// frame that a caller cannot be given is dropped as it comes, and counted, and the next is heard.
TEST_P(NetworkDeviceTest, AFrameOfEveryLengthTheDeviceHoldsLeavesTheNextToCome) {
  TakeOverAndStart();
  // A receive buffer holds the virtio header and the frame together, so the header's size, which
  // depends on the device, comes off the 2048 bytes.
  const UINTN Longest = 2048 - Device.HeaderSize();
  const Bytes Next = FrameTo(Own, 0xEE);
  UINTN TooShort = 0;
  UINTN TooLong = 0;
  for (UINTN Length = 0; Length <= Longest; ++Length) {
    // FrameTo writes 14 bytes in any case, so a shorter frame is built at 14 and then cut. Length
    // 5 thus leaves the first five bytes of the destination.
    Bytes Frame = FrameTo(Own, static_cast<UINT8>(Length), std::max<UINTN>(Length, 14));
    Frame.resize(Length);
    ASSERT_TRUE(Device.Arrive(Frame) && Device.Arrive(Next)) << Length;
    // Frames of 14 to 59 bytes are delivered although they count as undersized. Only those without
    // a whole header, or above 1514, are dropped.
    if (Length >= 14 && Length <= 1514) {
      EXPECT_EQ(Take(), Outcome(Frame)) << Length;
    }
    // For a dropped length this is the first call after both arrivals, so one call of Receive must
    // pass over the bad frame and still return the good one.
    EXPECT_EQ(Take(), Outcome(Next)) << "after " << Length;
    TooShort += Length < 60 ? 1 : 0;
    TooLong += Length > 1514 ? 1 : 0;
  }
  EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));

  EFI_NETWORK_STATISTICS Counts{};
  UINTN Size = 0;
  // Asking with no room gives the size needed, and that value is then passed on to the calls
  // below.
  EXPECT_EQ(Interface.Statistics(&Interface, false, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, sizeof(Counts));
  // The reset flag takes effect after the counts are copied out: this call still returns them, and
  // the next one finds zero.
  ASSERT_OK(Interface.Statistics(&Interface, true, &Size, &Counts));
  // Two frames came for each length from 0 to Longest. Dropped frames are in the total too.
  EXPECT_EQ(Counts.RxTotalFrames, 2 * (Longest + 1));
  // This comes to 60, for the lengths 0 to 59; the frame sent after each has exactly 60 bytes and
  // is not undersized.
  EXPECT_EQ(Counts.RxUndersizeFrames, TooShort);
  EXPECT_EQ(Counts.RxOversizeFrames, TooLong);
  EXPECT_EQ(Counts.TxTotalFrames, ~UINT64{0}) << "not counted";
  ASSERT_OK(Interface.Statistics(&Interface, false, &Size, &Counts));
  EXPECT_EQ(Counts.RxOversizeFrames, 0U) << "reset";
}

// Whatever a call of Receive answers, the frame behind is heard.
TEST_P(NetworkDeviceTest, EveryAnswerOfReceiveLeavesTheNextFrameToCome) {
  TakeOverAndStart();
  const Bytes Next = FrameTo(Own, 0xEE);
  // A case brings about one answer and may leave a frame behind only if the driver is to drop it.
  // The loop then sends one good frame and expects that and nothing after it.
  const struct {
    const char* Answer;
    std::function<void()> Make;
  } Cases[] = {
      {"not ready", [&] { EXPECT_EQ(Take(), Outcome(EFI_NOT_READY)); }},
      {"buffer too small",
       [&] {
         ASSERT_TRUE(Device.Arrive(FrameTo(Own, 1, 1514)));
         // One byte less than the frame needs, the closest size that must still fail.
         Bytes Room(1513);
         UINTN Size = Room.size();
         EXPECT_EQ(Interface.Receive(&Interface, nullptr, &Size, Room.data(), nullptr, nullptr, nullptr),
                   EFI_BUFFER_TOO_SMALL);
         EXPECT_EQ(Size, 1514U) << "the size needed";
         EXPECT_EQ(Take(Size), Outcome(FrameTo(Own, 1, 1514))) << "in the frame kept";
       }},
      {"device error",
       [&] {
         Device.GivesBackWrongBuffer = true;
         ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
         EXPECT_EQ(Take(), Outcome(EFI_DEVICE_ERROR));
         // The driver leaves a failed device alone for this long. The Take that follows is the
         // call that sets it up again, and not ready instead of an error shows that it worked.
         PassMilliseconds(RecoveryMilliseconds);
         EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));
       }},
      {"a frame shorter than its header", [&] { ASSERT_TRUE(Device.Arrive(Bytes(13, 0xFF))); }},
      {"a frame longer than the mode allows", [&] { ASSERT_TRUE(Device.Arrive(FrameTo(Own, 2, 1515))); }},
  };
  for (const auto& [Answer, Make] : Cases) {
    SCOPED_TRACE(Answer);
    Make();
    ASSERT_TRUE(Device.Arrive(Next));
    EXPECT_EQ(Take(), Outcome(Next));
    EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));
  }
}

// The device has as many buffers as the driver gives it; a burst beyond them loses its tail, as on any NIC,
// and the device hears again as soon as the driver has taken frames.
TEST_P(NetworkDeviceTest, ABurstBeyondTheRingDropsItsTailAndTheDeviceHearsOn) {
  TakeOverAndStart();
  UINTN Kept = 0;
  // 168 frames are offered for 128 buffers, so the last 40 are lost. Arrive tells whether the
  // device had a buffer for the frame.
  for (UINTN Counter = 0; Counter < SlotCount + 40; ++Counter) {
    Kept += Device.Arrive(FrameTo(Own, static_cast<UINT8>(Counter))) ? 1 : 0;
  }
  EXPECT_EQ(Kept, SlotCount);
  const UINTN NoticesBefore = Device.Notices[0];
  // Taking one frame gives one buffer back. The device had none left, so the driver has to notify
  // it.
  EXPECT_EQ(Take(), Outcome(FrameTo(Own, 0)));
  EXPECT_EQ(Device.Notices[0], NoticesBefore + 1) << "the device ran dry and waits to be told";
  // This frame uses up the single returned buffer, so the device is dry a second time, and the
  // next frame taken causes the second and last notice. The remaining ones cause none, because the
  // device then still has buffers.
  ASSERT_TRUE(Device.Arrive(FrameTo(Own, 0xEE)));
  for (UINTN Counter = 1; Counter < SlotCount; ++Counter) {
    EXPECT_EQ(Take(), Outcome(FrameTo(Own, static_cast<UINT8>(Counter))));
  }
  EXPECT_EQ(Take(), Outcome(FrameTo(Own, 0xEE)));
  EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));
  EXPECT_EQ(Device.Notices[0], NoticesBefore + 2) << "one for each time it ran dry, and no more";
}

TEST_P(NetworkDeviceTest, ASlowDeviceMakesTransmitWaitNotHang) {
  TakeOverAndStart();
  Device.HoldsTransmits = true;
  // Each frame has a buffer of its own, 65 in all, one more than can be pending.
  std::vector<Bytes> Frames(MostPending + 1, FrameTo(Peer));
  for (UINTN Index = 0; Index < MostPending; ++Index) {
    ASSERT_OK(Send(Frames[Index]));
  }
  EXPECT_EQ(Send(Frames.back()), EFI_NOT_READY);
  // The device finishes all 64, yet a slot stays taken until GetStatus has returned its buffer.
  // Without that rule a new frame could push out a buffer that its caller has not been told about.
  Device.SendOffered();
  EXPECT_EQ(Send(Frames.back()), EFI_NOT_READY) << "while its callers have not taken their buffers back";
  EXPECT_EQ(Recycled().size(), MostPending);
  EXPECT_OK(Send(Frames.back()));
  Device.SendOffered();
  EXPECT_EQ(Device.Sent.size(), MostPending + 1);
}

// Each filter that the interface offers is kept, by the device where it can be told and by the driver
// where it cannot.
TEST_P(NetworkDeviceTest, TheFiltersChooseWhatIsReceived) {
  TakeOverAndStart();
  const std::array<UINT8, 6> OtherGroup{0x01, 0x00, 0x5E, 0x00, 0x00, 0x02};
  // Broadcast has the group bit set as well, so the table checks that neither Unicast nor AnyGroup
  // lets it in, and that ToAll alone does not admit the station's own address.
  const struct {
    UINT32 Filters;
    std::array<UINT8, 6> Destination;
    bool Passes;
  } Cases[] = {
      {Unicast, Own, true},
      {Unicast, Peer, false},
      {ToAll, Own, false},
      {ToAll, fake_device::Broadcast, true},
      {Unicast, fake_device::Broadcast, false},
      {Multicast, Group, true},
      {Multicast, OtherGroup, false},
      {AnyGroup, OtherGroup, true},
      {AnyGroup, fake_device::Broadcast, false},
      {Promiscuous, Peer, true},
      {Promiscuous | Unicast, OtherGroup, true},
      {Unicast | ToAll, Group, false},
      {0, Own, false},
  };
  const EFI_MAC_ADDRESS Groups[] = {Mac(Group)};
  for (const auto& Case : Cases) {
    // A filter outside the mask must be refused rather than ignored. Without a control queue this
    // is so for each case with Multicast, AnyGroup or Promiscuous.
    if ((Case.Filters & ~Interface.Mode->ReceiveFilterMask) != 0) {
      EXPECT_EQ(Filter(Case.Filters), EFI_INVALID_PARAMETER);
      continue;
    }
    const bool HasGroups = (Case.Filters & Multicast) != 0;
    ASSERT_OK(Filter(Case.Filters, HasGroups ? 1 : 0, Groups));
    // The result is left unread on purpose: an unwanted frame may be refused by the device or
    // dropped later by the driver, and what counts is what Take returns.
    Device.Arrive(FrameTo(Case.Destination));
    EXPECT_EQ(Take() != Outcome(EFI_NOT_READY), Case.Passes)
        << "filters " << Case.Filters << " to " << int(Case.Destination[0]) << "..."
        << int(Case.Destination[5]);
    if (HasControlQueue()) {
      EXPECT_EQ(Device.Promiscuous, (Case.Filters & Promiscuous) != 0);
      EXPECT_EQ(Device.AllMulticast, (Case.Filters & AnyGroup) != 0);
      // A case without groups must leave the table empty, even when the one before had set a
      // group.
      EXPECT_EQ(Device.GroupTable.size(), HasGroups ? 1U : 0U);
      EXPECT_TRUE(Device.UnicastTable.empty());
    }
  }

  // A new station address is the one that unicast frames must have, where the device can be given one.
  const EFI_MAC_ADDRESS Moved = Mac(Peer);
  // The last case of the table turned all filters off, so unicast has to be turned on again first.
  ASSERT_OK(Filter(Unicast));
  if (!HasControlQueue()) {
    EXPECT_EQ(Interface.StationAddress(&Interface, false, &Moved), EFI_UNSUPPORTED);
    EXPECT_EQ(Interface.Mode->CurrentAddress, Mac(Own));
    return;
  }
  ASSERT_OK(Interface.StationAddress(&Interface, false, &Moved));
  EXPECT_EQ(Device.Address, Peer);
  ASSERT_TRUE(Device.Arrive(FrameTo(Peer)));
  EXPECT_EQ(Take(), Outcome(FrameTo(Peer)));
  // Here the device itself refuses the old address, which shows that it was told the new one and
  // that the driver is not merely filtering.
  EXPECT_FALSE(Device.Arrive(FrameTo(Own)));
  // With the reset flag set no address is needed, and the permanent one comes back.
  ASSERT_OK(Interface.StationAddress(&Interface, true, nullptr));
  EXPECT_EQ(Interface.Mode->CurrentAddress, Mac(Own));
  EXPECT_EQ(Device.Address, Own);
}

// Walks up through the states and makes the wrong calls in each. Stopped answers not started;
// started but not initialised answers device error for Transmit and Shutdown; initialised answers
// device error for Stop, which must wait for Shutdown.
TEST_P(NetworkDeviceTest, CallsOutOfTurnOrWithBadArgumentsAreRefused) {
  ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
  Bytes Frame = FrameTo(Peer);
  EXPECT_EQ(Send(Frame), EFI_NOT_STARTED);
  EXPECT_EQ(Interface.Stop(&Interface), EFI_NOT_STARTED);
  EXPECT_EQ(Interface.Initialize(&Interface, 0, 0), EFI_NOT_STARTED);
  ASSERT_OK(Interface.Start(&Interface));
  EXPECT_EQ(Interface.Start(&Interface), EFI_ALREADY_STARTED);
  EXPECT_EQ(Send(Frame), EFI_DEVICE_ERROR);
  EXPECT_EQ(Interface.Shutdown(&Interface), EFI_DEVICE_ERROR);
  ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
  EXPECT_EQ(Interface.Stop(&Interface), EFI_DEVICE_ERROR);

  const EFI_MAC_ADDRESS To = Mac(Peer);
  const UINT16 Type = 0x0800;
  const EFI_MAC_ADDRESS Single = Mac(Peer);
  const EFI_MAC_ADDRESS Groups[17] = {};
  UINTN Size = 0;
  // When the driver is to write the header it needs the destination and the type, and the header
  // size must be 14; leaving out either, or giving 12, is refused.
  EXPECT_EQ(Interface.Transmit(&Interface, 14, Frame.size(), Frame.data(), nullptr, nullptr, &Type),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Transmit(&Interface, 14, Frame.size(), Frame.data(), nullptr, &To, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Transmit(&Interface, 12, Frame.size(), Frame.data(), nullptr, &To, &Type),
            EFI_INVALID_PARAMETER);
  // 13 bytes cannot hold a media header and 1515 is one more than the longest frame. Frame has
  // only 60 bytes, so the length has to be checked before the data is read.
  EXPECT_EQ(Interface.Transmit(&Interface, 0, 13, Frame.data(), nullptr, nullptr, nullptr),
            EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Interface.Transmit(&Interface, 0, 1515, Frame.data(), nullptr, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Transmit(&Interface, 0, 60, nullptr, nullptr, nullptr, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Receive(&Interface, nullptr, &Size, nullptr, nullptr, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  // 0x20 is the first bit above the five filters, whose bits make up 0x1F.
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0x20, 0, false, 0, nullptr), EFI_INVALID_PARAMETER);
  // 17 groups are one more than the largest count that the mode can state.
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0, 0, false, 17, Groups), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0, 0, false, 1, nullptr), EFI_INVALID_PARAMETER);
  // The address is a unicast one, with the group bit clear, and so has no place in a group list.
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0, 0, false, 1, &Single), EFI_INVALID_PARAMETER);
  const EFI_MAC_ADDRESS AGroup = Mac({0x01, 0, 0, 0, 0, 0});
  EXPECT_EQ(Interface.StationAddress(&Interface, false, &AGroup), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.StationAddress(&Interface, false, nullptr), EFI_INVALID_PARAMETER);
  EFI_NETWORK_STATISTICS Counts{};
  EXPECT_EQ(Interface.Statistics(&Interface, false, nullptr, &Counts), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.NvData(&Interface, true, 0, 0, nullptr), EFI_UNSUPPORTED);
  // The copy has the same function pointers but lies at another address, so the driver must
  // compare the pointer it is given and not rely on the contents.
  Protocol Other = Interface;
  EXPECT_EQ(Other.Start(&Other), EFI_INVALID_PARAMETER) << "the driver answers only its own interface";
}

TEST_P(NetworkDeviceTest, GroupAddressesFollowTheirStandards) {
  ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
  using Mapped = std::variant<EFI_STATUS, EFI_MAC_ADDRESS>;
  const auto Map = [this](bool Ipv6, std::vector<UINT8> Address) -> Mapped {
    EFI_IP_ADDRESS Ip{};
    // The IPv4 and IPv6 forms share the same storage from its first byte, so copying through the
    // longer one serves both; bytes not given stay zero.
    std::copy(Address.begin(), Address.end(), Ip.v6.Addr.begin());
    EFI_MAC_ADDRESS Group{};
    const EFI_STATUS Status = Interface.MCastIpToMac(&Interface, Ipv6, &Ip, &Group);
    if (Status != EFI_SUCCESS) {
      return Status;
    }
    return Group;
  };
  EXPECT_EQ(Map(false, {224, 0, 0, 1}), Mapped(EFI_NOT_STARTED));
  ASSERT_OK(Interface.Start(&Interface));
  // An IPv4 group keeps its low 23 bits. The second byte loses its top bit, so 255 becomes 0x7F
  // here and 128 becomes 0 in the next case.
  EXPECT_EQ(Map(false, {239, 255, 1, 2}), Mapped(Mac({0x01, 0x00, 0x5E, 0x7F, 0x01, 0x02})));
  EXPECT_EQ(Map(false, {224, 128, 0, 9}), Mapped(Mac({0x01, 0x00, 0x5E, 0x00, 0x00, 0x09})));
  // The first byte of an IPv4 group lies in 224 to 239, so 192 is refused; an IPv6 group starts
  // with 0xFF, so FE80 is refused further down.
  EXPECT_EQ(Map(false, {192, 168, 0, 1}), Mapped(EFI_INVALID_PARAMETER));
  // An IPv6 group gives 33 33 followed by the last four bytes of the address.
  EXPECT_EQ(Map(true, {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0x12, 0x34, 0x56}),
            Mapped(Mac({0x33, 0x33, 0xFF, 0x12, 0x34, 0x56})));
  EXPECT_EQ(Map(true, {0xFE, 0x80}), Mapped(EFI_INVALID_PARAMETER));
}

TEST_P(NetworkDeviceTest, WaitForPacketIsSignalledWhenAFrameWaits) {
  TakeOverAndStart();
  EXPECT_EQ(gBS->CheckEvent(Interface.WaitForPacket), EFI_NOT_READY);
  Device.Arrive(FrameTo(Peer));
  // The event must follow frames that Receive would return, not whatever comes down the cable, or
  // a caller would wake for nothing.
  EXPECT_EQ(gBS->CheckEvent(Interface.WaitForPacket), EFI_NOT_READY)
      << "the device or the filters dropped it";
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  EXPECT_OK(gBS->CheckEvent(Interface.WaitForPacket));
  UINT32 Interrupts = 0;
  // The frame has been signalled but not yet taken, so the receive bit is still reported.
  ASSERT_OK(Interface.GetStatus(&Interface, &Interrupts, nullptr));
  EXPECT_EQ(Interrupts, EFI_SIMPLE_NETWORK_RECEIVE_INTERRUPT);
}

TEST_P(NetworkDeviceTest, MediaFollowsTheLink) {
  TakeOverAndStart();
  EXPECT_TRUE(Interface.Mode->MediaPresent);
  Device.LinkUp = false;
  PassMilliseconds(20);
  ASSERT_OK(Interface.GetStatus(&Interface, nullptr, nullptr));
  EXPECT_FALSE(Interface.Mode->MediaPresent);
  // A reset sets the device up again, and must read the link anew instead of assuming that it is
  // up.
  ASSERT_OK(Interface.Reset(&Interface, false));
  EXPECT_FALSE(Interface.Mode->MediaPresent);
}

// A device that misbehaves is stopped at once, and set up again a while later with all that the interface
// had told it; the frames that it was given are handed back all the same, since the driver sent copies. A
// frame sent meanwhile waits for that, and goes once.
TEST_P(NetworkDeviceTest, ADistrustedDeviceIsStoppedAndLaterSetUpAsItWas) {
  TakeOverAndStart();
  const EFI_MAC_ADDRESS Moved = Mac(Peer);
  // These settings differ from those that Initialize gives, so finding them again after the
  // recovery shows that they were restored.
  if (HasControlQueue()) {
    ASSERT_OK(Interface.StationAddress(&Interface, false, &Moved));
    ASSERT_OK(Filter(Unicast | AnyGroup));
  }
  const std::array<UINT8, 6> Station = HasControlQueue() ? Peer : Own;
  Bytes Frame = FrameTo(Peer);
  // Recycled is the number of times Frame's buffer comes back after the recovery: once for the
  // frame that the loop sends, and once more where the fault itself was made by sending it.
  const struct {
    const char* Fault;
    std::function<void()> Make;
    UINTN Recycled;
  } Faults[] = {
      {"a received buffer beyond the queue",
       [&] {
         ASSERT_TRUE(Device.Arrive(FrameTo(Station)));
         Device.GivesBackWrongBuffer = true;
         // A good frame is already waiting ahead of the bad answer. It must still be delivered,
         // and the error is reported only by the call that reaches the bad one.
         ASSERT_TRUE(Device.Arrive(FrameTo(Station)));
         EXPECT_EQ(Take(), Outcome(FrameTo(Station)));
         EXPECT_EQ(Take(), Outcome(EFI_DEVICE_ERROR));
         EXPECT_EQ(Device.Status, 0U) << "reset, so that it writes nowhere";
         EXPECT_EQ(Take(), Outcome(EFI_DEVICE_ERROR));
       },
       1},
      {"a sent buffer beyond the queue",
       [&] {
         Device.GivesBackWrongBuffer = true;
         // This succeeds because the wrong answer is noticed only when a later call looks at the
         // transmit queue.
         ASSERT_OK(Send(Frame));
       },
       2},
  };
  for (const auto& [Fault, Make, Recycled] : Faults) {
    SCOPED_TRACE(Fault);
    Make();
    const UINTN SentBefore = Device.Sent.size();
    const UINT64 Before = ElapsedMilliseconds();
    // Send itself waits out the rest of the recovery time, sets the device up and then sends. The
    // bounds below put that wait between 100 and 400 milliseconds, with no time passed by the
    // test.
    ASSERT_OK(Send(Frame)) << "once the device is set up afresh";
    EXPECT_GE(ElapsedMilliseconds() - Before, RecoveryMilliseconds / 2);
    EXPECT_LT(ElapsedMilliseconds() - Before, 2 * RecoveryMilliseconds);
    ASSERT_EQ(Device.Sent.size(), SentBefore + 1);
    EXPECT_EQ(Device.Sent.back(), Frame);
    // The loop's name Recycled hides the fixture's method, hence this->. The expected list repeats
    // one pointer, as each frame was sent from the same buffer.
    EXPECT_EQ(this->Recycled(), std::vector<void*>(Recycled, Frame.data())) << "nothing is lost";

    EXPECT_EQ(Device.Address, Station);
    EXPECT_FALSE(HasControlQueue() && Device.Promiscuous);
    EXPECT_EQ(Device.AllMulticast, HasControlQueue());
    ASSERT_TRUE(Device.Arrive(FrameTo(Station)));
    EXPECT_EQ(Take(), Outcome(FrameTo(Station)));
  }

  // Once only: a device that fails again leaves the frame failed.
  Device.GivesBackWrongBuffer = true;
  ASSERT_OK(Send(Frame));
  // The bad answer to the send above is found by the next call, and since the reset does not
  // finish, setting the device up again cannot succeed. Send must then give up within a second.
  Device.FinishesResets = false;
  const UINT64 Before = ElapsedMilliseconds();
  EXPECT_EQ(Send(Frame), EFI_DEVICE_ERROR);
  EXPECT_LT(ElapsedMilliseconds() - Before, 1000U);
  Device.FinishesResets = true;
}

// Once a command has gone unanswered for a tenth of a second the device is distrusted; one that it refuses
// fails alone. Either way the filters stay as they were.
TEST_P(NetworkDeviceTest, ACommandThatTheDeviceKeepsOrRefusesChangesNothing) {
  if (!HasControlQueue()) {
    GTEST_SKIP() << "no commands";
  }
  TakeOverAndStart();
  const EFI_MAC_ADDRESS Moved = Mac(Peer);
  for (const bool Keeps : {true, false}) {
    SCOPED_TRACE(Keeps ? "kept" : "refused");
    // A command that is kept times out and costs the device its trust; one that is refused is
    // answered, so the device goes on running.
    Device.HoldsCommands = Keeps;
    Device.RefusesCommands = !Keeps;
    const UINT64 Before = ElapsedMilliseconds();
    EXPECT_EQ(Filter(Unicast | ToAll | Promiscuous), EFI_DEVICE_ERROR);
    // In the first round the device is already distrusted by now, so the address is just noted and
    // the call succeeds. In the second the device is asked, and refuses.
    EXPECT_EQ(Interface.StationAddress(&Interface, false, &Moved), Keeps ? EFI_SUCCESS : EFI_DEVICE_ERROR)
        << "a failed device is told the address when it is set up again";
    EXPECT_LT(ElapsedMilliseconds() - Before, 2 * RecoveryMilliseconds);
    EXPECT_EQ(Interface.Mode->ReceiveFilterSetting, Unicast | ToAll);
    EXPECT_EQ(Device.Status == 0, Keeps) << "reset only when distrusted";

    Device.HoldsCommands = Device.RefusesCommands = false;
    // In the kept round this lets the recovery time pass so that Take sets the device up again,
    // with Peer as its address. In the refused round nothing was reset and the address is still
    // Own.
    PassMilliseconds(RecoveryMilliseconds);
    EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));
    EXPECT_FALSE(Device.Promiscuous);
    EXPECT_EQ(Device.Address, Keeps ? Peer : Own);
    // Puts the permanent address back, so that the second round starts as the first did.
    ASSERT_OK(Interface.StationAddress(&Interface, true, nullptr));
  }
}

// A modern device that never finishes its reset may still be at work, and is not waited for without end.
TEST_P(NetworkDeviceTest, AResetThatNeverEndsFailsInBoundedTime) {
  TakeOverAndStart();
  Device.FinishesResets = false;
  const UINT64 Before = ElapsedMilliseconds();
  EXPECT_EQ(Interface.Reset(&Interface, false), EFI_DEVICE_ERROR);
  // A failed reset takes the interface back to Started, so Initialize is the call that brings it
  // up again. It fails as long as the reset does not finish.
  EXPECT_EQ(Interface.Mode->State, EfiSimpleNetworkStarted);
  EXPECT_EQ(Interface.Initialize(&Interface, 0, 0), EFI_DEVICE_ERROR);
  EXPECT_LT(ElapsedMilliseconds() - Before, 1000U);

  Device.FinishesResets = true;
  ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
  Device.FinishesResets = false;
  // A Shutdown that fails leaves the interface initialised, with the device distrusted. That is
  // why Take can set it up again afterwards and a second Shutdown succeeds.
  EXPECT_EQ(Interface.Shutdown(&Interface), EFI_DEVICE_ERROR);
  Device.FinishesResets = true;
  PassMilliseconds(RecoveryMilliseconds);
  EXPECT_EQ(Take(), Outcome(EFI_NOT_READY)) << "set up again";
  ASSERT_OK(Interface.Shutdown(&Interface));
}

// The firmware's driver sets the device up only once, so the device is reset only once the takeover is
// sure; one that does not finish its reset is the driver's all the same, and set up when it has.
TEST_P(NetworkDeviceTest, OnlyATakeOverThatIsSureResetsTheDevice) {
  Device.Status = FirmwareStatus;
  // With allocations failing from the first on, the takeover has to give up before it touches the
  // firmware or the device.
  FailFromNth(Fault::Allocation, 1);
  EXPECT_EQ(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base), EFI_OUT_OF_RESOURCES);
  StopFailing();
  EXPECT_EQ(Interface.Mode, &gFirmwareMode);
  EXPECT_EQ(gFirmwareCalls, 0U);
  EXPECT_EQ(Device.Status, FirmwareStatus) << "left with the firmware as it was";

  Device.FinishesResets = false;
  // The reset does not finish, yet the takeover succeeds, because the firmware's driver is already
  // stopped and could not carry on. The failure shows in Initialize instead, which can be called
  // again.
  ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
  EXPECT_NE(Interface.Mode, &gFirmwareMode);
  EXPECT_EQ(gFirmwareMode.State, EfiSimpleNetworkStopped);
  ASSERT_OK(Interface.Start(&Interface));
  EXPECT_EQ(Interface.Initialize(&Interface, 0, 0), EFI_DEVICE_ERROR);
  Device.FinishesResets = true;
  ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
  ASSERT_OK(Filter(Unicast));
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  EXPECT_EQ(Take(), Outcome(FrameTo(Own)));
}

// A change of the filters that the device refuses part way is undone in the device as well. What a device
// set up again refuses leaves the mode, so that the device works and the mode says what it does.
TEST_P(NetworkDeviceTest, WhatTheDeviceRefusesLeavesItAndTheModeAgreeing) {
  if (!HasControlQueue()) {
    GTEST_SKIP() << "no commands";
  }
  TakeOverAndStart();
  // Matches only the command that turns on reception of all groups: class 0, command 1, value 1.
  // Turning it off has the value 0 and is accepted, so the driver can still undo the change.
  const auto AllMulticastOn = [](std::span<const UINT8> Command) {
    return Command.size() == 3 && Command[0] == 0 && Command[1] == 1 && Command[2] == 1;
  };
  // Matches setting the station address, unless the first byte is that of Own. The device thus
  // refuses a move but accepts its permanent address.
  const auto NewAddress = [](std::span<const UINT8> Command) {
    return Command.size() >= 2 && Command[0] == 1 && Command[1] == 1 && Command.subspan(2)[0] != Own[0];
  };
  Device.Refuses = AllMulticastOn;
  // Promiscuous by itself is accepted, as the later call shows, so the refusal concerns AnyGroup
  // alone. The call still has to leave neither of the two on.
  EXPECT_EQ(Filter(Unicast | ToAll | Promiscuous | AnyGroup), EFI_DEVICE_ERROR);
  EXPECT_EQ(Interface.Mode->ReceiveFilterSetting, Unicast | ToAll);
  EXPECT_FALSE(Device.Promiscuous) << "told as it was";
  EXPECT_NE(Device.Status, 0U) << "and trusted";
  ASSERT_OK(Filter(Unicast | ToAll | Promiscuous));
  EXPECT_TRUE(Device.Promiscuous);

  // Changed while the device is distrusted, and refused when it is set up again.
  Device.GivesBackWrongBuffer = true;
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  EXPECT_EQ(Take(), Outcome(EFI_DEVICE_ERROR));
  const EFI_MAC_ADDRESS Moved = Mac(Peer);
  // While the device is distrusted both calls only record what is wanted, so they succeed. Whether
  // the device agrees is found out when it is set up again.
  ASSERT_OK(Interface.StationAddress(&Interface, false, &Moved));
  ASSERT_OK(Filter(Unicast | ToAll | AnyGroup));
  Device.Refuses = [&](std::span<const UINT8> Command) {
    return AllMulticastOn(Command) || NewAddress(Command);
  };
  PassMilliseconds(RecoveryMilliseconds);
  EXPECT_EQ(Take(), Outcome(EFI_NOT_READY)) << "set up again";
  // Both refused settings fall back: the address to the permanent one, and the filters to what was
  // asked for without AnyGroup.
  EXPECT_EQ(Interface.Mode->CurrentAddress, Mac(Own));
  EXPECT_EQ(Interface.Mode->ReceiveFilterSetting, Unicast | ToAll);
  EXPECT_FALSE(Device.Promiscuous || Device.AllMulticast);
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  EXPECT_EQ(Take(), Outcome(FrameTo(Own)));

  // And by Initialize.
  Device.Refuses = nullptr;
  // Peer must be accepted first, so that the mode holds it through Shutdown. Initialize then tries
  // to set it, is refused, and succeeds with the permanent address instead of failing.
  ASSERT_OK(Interface.StationAddress(&Interface, false, &Moved));
  ASSERT_OK(Interface.Shutdown(&Interface));
  Device.Refuses = NewAddress;
  ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
  EXPECT_EQ(Interface.Mode->CurrentAddress, Mac(Own));
  EXPECT_EQ(Device.Address, Own);
}

}  // namespace
