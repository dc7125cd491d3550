#include "virtio_net/network_device.h"

#include <variant>

#include "base/services.h"
#include "fake_device.h"
#include "support/machine_test.h"

namespace {

using Protocol = EFI_SIMPLE_NETWORK_PROTOCOL;
using Outcome = std::variant<EFI_STATUS, Bytes>;  // a frame received, or why there was none

constexpr UINTN SlotCount = 128;   // the driver's receive buffers
constexpr UINTN MostPending = 64;  // and transmit buffers
constexpr std::array<UINT8, 6> Own{0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr std::array<UINT8, 6> Peer{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// A frame of Size bytes to Destination, with a counter in its payload so that order shows.
Bytes FrameTo(std::array<UINT8, 6> Destination, UINT8 Counter = 0, UINTN Size = 60) {
  Bytes Frame(Size, Counter);
  std::copy(Destination.begin(), Destination.end(), Frame.begin());
  std::copy(Peer.begin(), Peer.end(), Frame.begin() + 6);
  Frame[12] = 0x08;
  Frame[13] = 0x00;
  return Frame;
}

EFI_MAC_ADDRESS Mac(std::array<UINT8, 6> Address) {
  EFI_MAC_ADDRESS Whole{};
  std::copy(Address.begin(), Address.end(), Whole.Addr.begin());
  return Whole;
}

// The firmware's own interface for the device, which the driver stops before it takes over.
EFI_SIMPLE_NETWORK_MODE gFirmwareMode{};
UINTN gFirmwareCalls = 0;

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

class NetworkDeviceTest : public MachineTest {
protected:
  NetworkDeviceTest() {
    gFirmwareMode = {.State = EfiSimpleNetworkInitialized};
    gFirmwareCalls = 0;
    Interface = {.Stop = FirmwareStop, .Shutdown = FirmwareShutdown, .Mode = &gFirmwareMode};
  }

  void TakeOverAndStart() {
    ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
    ASSERT_OK(Interface.Start(&Interface));
    ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
    ASSERT_OK(Interface.ReceiveFilters(
        &Interface, EFI_SIMPLE_NETWORK_RECEIVE_UNICAST | EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST, 0, false, 0,
        nullptr));
  }

  EFI_STATUS Send(Bytes& Frame) {
    return Interface.Transmit(&Interface, 0, Frame.size(), Frame.data(), nullptr, nullptr, nullptr);
  }

  // The next frame that the interface gives, or its status.
  Outcome Take(UINTN Room = 1514) {
    Bytes Frame(Room);
    UINTN Size = Frame.size();
    const EFI_STATUS Status =
        Interface.Receive(&Interface, nullptr, &Size, Frame.data(), nullptr, nullptr, nullptr);
    if (Status != EFI_SUCCESS) {
      return Status;
    }
    Frame.resize(Size);
    return Frame;
  }

  std::vector<void*> Recycled() {
    std::vector<void*> Buffers;
    void* Next = nullptr;
    while (Interface.GetStatus(&Interface, nullptr, &Next) == EFI_SUCCESS && Next != nullptr) {
      Buffers.push_back(Next);
    }
    return Buffers;
  }

  FakeNetworkDevice& Device = Machine().Attach<FakeNetworkDevice>();
  Protocol Interface{};
};

TEST_F(NetworkDeviceTest, TakingOverStopsTheFirmwareAndShowsTheDevice) {
  ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
  EXPECT_EQ(gFirmwareMode.State, EfiSimpleNetworkStopped);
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
  EXPECT_EQ(Mode.MaxMCastFilterCount, MAX_MCAST_FILTER_CNT);
  EXPECT_TRUE(Mode.MediaPresentSupported);
  EXPECT_NE(Interface.WaitForPacket, nullptr);
  EXPECT_EQ(virtio_net::PermanentAddress(FakeNetworkDevice::Base), Mac(Own));

  ASSERT_OK(Interface.Start(&Interface));
  ASSERT_OK(Interface.Initialize(&Interface, 0, 0));
  EXPECT_EQ(Device.Status, 1U | 2U | 8U | 4U);
  EXPECT_TRUE(Device.Queues[0].Ready && Device.Queues[1].Ready);
  EXPECT_EQ(Device.Queues[0].Size, SlotCount);
  EXPECT_EQ(Device.Queues[1].Size, MostPending);
  EXPECT_EQ(Device.Notices[0], 1U);

  ASSERT_OK(Interface.Shutdown(&Interface));
  EXPECT_EQ(Device.Status, 0U);
  EXPECT_OK(Interface.Stop(&Interface));
}

TEST_F(NetworkDeviceTest, NoDeviceLeavesTheInterfaceAlone) {
  Device.IsPresent = false;
  EXPECT_EQ(virtio_net::PermanentAddress(FakeNetworkDevice::Base), std::nullopt);
  EXPECT_EQ(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base), EFI_UNSUPPORTED);
  EXPECT_EQ(Interface.Mode, &gFirmwareMode);
  EXPECT_EQ(gFirmwareCalls, 0U);
}

TEST_F(NetworkDeviceTest, FramesGoAndComeWholeAndInOrder) {
  TakeOverAndStart();
  std::vector<Bytes> Frames;
  for (UINT8 Counter = 0; Counter < 3; ++Counter) {
    Frames.push_back(FrameTo(Peer, Counter, 60 + Counter * 700));
  }
  for (Bytes& Frame : Frames) {
    ASSERT_OK(Send(Frame));
  }
  ASSERT_EQ(Device.Sent.size(), 3U);
  for (UINTN Index = 0; Index < Frames.size(); ++Index) {
    EXPECT_EQ(Device.Sent[Index], Frames[Index]);
  }
  EXPECT_EQ(Recycled(), (std::vector<void*>{Frames[0].data(), Frames[1].data(), Frames[2].data()}));

  for (UINT8 Counter = 0; Counter < 3; ++Counter) {
    ASSERT_TRUE(Device.Arrive(FrameTo(Own, Counter, 1514)));
  }
  EXPECT_EQ(Take(100), Outcome(EFI_BUFFER_TOO_SMALL)) << "and the frame is kept";
  for (UINT8 Counter = 0; Counter < 3; ++Counter) {
    EXPECT_EQ(Take(), Outcome(FrameTo(Own, Counter, 1514)));
  }
  EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));
}

TEST_F(NetworkDeviceTest, TheDriverFillsInAndReadsTheMediaHeader) {
  TakeOverAndStart();
  Bytes Frame(60, 0xAB);
  const EFI_MAC_ADDRESS To = Mac(Peer);
  const UINT16 Type = 0x0806;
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
  EXPECT_EQ(Size, 60U);
  EXPECT_EQ(From, Mac(Peer));
  EXPECT_EQ(Destination, Mac(Own));
  EXPECT_EQ(Protocol, 0x0800);
}

// The device has as many buffers as the driver gives it; a burst beyond them loses its tail, as on any NIC,
// and the device hears again as soon as the driver has taken frames.
TEST_F(NetworkDeviceTest, ABurstBeyondTheRingDropsItsTailAndTheDeviceHearsOn) {
  TakeOverAndStart();
  UINTN Kept = 0;
  for (UINTN Counter = 0; Counter < SlotCount + 40; ++Counter) {
    Kept += Device.Arrive(FrameTo(Own, static_cast<UINT8>(Counter))) ? 1 : 0;
  }
  EXPECT_EQ(Kept, SlotCount);
  const UINTN NoticesBefore = Device.Notices[0];
  EXPECT_EQ(Take(), Outcome(FrameTo(Own, 0)));
  EXPECT_EQ(Device.Notices[0], NoticesBefore + 1) << "the device ran dry and waits to be told";
  ASSERT_TRUE(Device.Arrive(FrameTo(Own, 0xEE)));
  for (UINTN Counter = 1; Counter < SlotCount; ++Counter) {
    EXPECT_EQ(Take(), Outcome(FrameTo(Own, static_cast<UINT8>(Counter))));
  }
  EXPECT_EQ(Take(), Outcome(FrameTo(Own, 0xEE)));
  EXPECT_EQ(Take(), Outcome(EFI_NOT_READY));
  EXPECT_EQ(Device.Notices[0], NoticesBefore + 2) << "one for each time it ran dry, and no more";
}

TEST_F(NetworkDeviceTest, ASlowDeviceMakesTransmitWaitNotHang) {
  TakeOverAndStart();
  Device.HoldsTransmits = true;
  std::vector<Bytes> Frames(MostPending + 1, FrameTo(Peer));
  for (UINTN Index = 0; Index < MostPending; ++Index) {
    ASSERT_OK(Send(Frames[Index]));
  }
  EXPECT_EQ(Send(Frames.back()), EFI_NOT_READY);
  Device.SendOffered();
  EXPECT_EQ(Send(Frames.back()), EFI_NOT_READY) << "while its callers have not taken their buffers back";
  EXPECT_EQ(Recycled().size(), MostPending);
  EXPECT_OK(Send(Frames.back()));
  Device.SendOffered();
  EXPECT_EQ(Device.Sent.size(), MostPending + 1);
}

TEST_F(NetworkDeviceTest, TheFiltersChooseWhatIsReceived) {
  TakeOverAndStart();
  const std::array<UINT8, 6> Group{0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
  const std::array<UINT8, 6> OtherGroup{0x01, 0x00, 0x5E, 0x00, 0x00, 0x02};
  const std::array<UINT8, 6> Broadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  constexpr UINT32 Unicast = EFI_SIMPLE_NETWORK_RECEIVE_UNICAST;
  constexpr UINT32 Multicast = EFI_SIMPLE_NETWORK_RECEIVE_MULTICAST;
  constexpr UINT32 ToAll = EFI_SIMPLE_NETWORK_RECEIVE_BROADCAST;
  constexpr UINT32 Promiscuous = EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS;
  constexpr UINT32 AnyGroup = EFI_SIMPLE_NETWORK_RECEIVE_PROMISCUOUS_MULTICAST;
  const struct {
    UINT32 Filters;
    std::array<UINT8, 6> Destination;
    bool Passes;
  } Cases[] = {
      {Unicast, Own, true},           {Unicast, Peer, false},          {ToAll, Own, false},
      {ToAll, Broadcast, true},       {Unicast, Broadcast, false},     {Multicast, Group, true},
      {Multicast, OtherGroup, false}, {AnyGroup, OtherGroup, true},    {AnyGroup, Broadcast, false},
      {Promiscuous, Peer, true},      {Promiscuous, OtherGroup, true}, {0, Own, false},
  };
  const EFI_MAC_ADDRESS Groups[] = {Mac(Group)};
  for (const auto& Case : Cases) {
    ASSERT_OK(Interface.ReceiveFilters(&Interface, Case.Filters,
                                       ~Case.Filters & Interface.Mode->ReceiveFilterMask, false, 1, Groups));
    ASSERT_TRUE(Device.Arrive(FrameTo(Case.Destination)));
    EXPECT_EQ(Take() != Outcome(EFI_NOT_READY), Case.Passes)
        << "filters " << Case.Filters << " to " << int(Case.Destination[0]) << "..."
        << int(Case.Destination[5]);
  }

  // A new station address is the one that unicast frames must have.
  const EFI_MAC_ADDRESS Moved = Mac(Peer);
  ASSERT_OK(Interface.ReceiveFilters(&Interface, Unicast, 0, true, 0, nullptr));
  ASSERT_OK(Interface.StationAddress(&Interface, false, &Moved));
  ASSERT_TRUE(Device.Arrive(FrameTo(Peer)));
  EXPECT_EQ(Take(), Outcome(FrameTo(Peer)));
  ASSERT_OK(Interface.StationAddress(&Interface, true, nullptr));
  EXPECT_EQ(Interface.Mode->CurrentAddress, Mac(Own));
}

TEST_F(NetworkDeviceTest, CallsOutOfTurnOrWithBadArgumentsAreRefused) {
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
  const EFI_MAC_ADDRESS Unicast = Mac(Peer);
  const EFI_MAC_ADDRESS Groups[17] = {};
  UINTN Size = 0;
  EXPECT_EQ(Interface.Transmit(&Interface, 14, Frame.size(), Frame.data(), nullptr, nullptr, &Type),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Transmit(&Interface, 14, Frame.size(), Frame.data(), nullptr, &To, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Transmit(&Interface, 12, Frame.size(), Frame.data(), nullptr, &To, &Type),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Transmit(&Interface, 0, 13, Frame.data(), nullptr, nullptr, nullptr),
            EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Interface.Transmit(&Interface, 0, 1515, Frame.data(), nullptr, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Transmit(&Interface, 0, 60, nullptr, nullptr, nullptr, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Receive(&Interface, nullptr, &Size, nullptr, nullptr, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0x20, 0, false, 0, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0, 0, false, 17, Groups), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0, 0, false, 1, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.ReceiveFilters(&Interface, 0, 0, false, 1, &Unicast), EFI_INVALID_PARAMETER);
  const EFI_MAC_ADDRESS Group = Mac({0x01, 0, 0, 0, 0, 0});
  EXPECT_EQ(Interface.StationAddress(&Interface, false, &Group), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.StationAddress(&Interface, false, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Interface.Statistics(&Interface, false, &Size, nullptr), EFI_UNSUPPORTED);
  Protocol Other = Interface;
  EXPECT_EQ(Other.Start(&Other), EFI_INVALID_PARAMETER) << "the driver answers only its own interface";
}

TEST_F(NetworkDeviceTest, GroupAddressesFollowTheirStandards) {
  ASSERT_OK(virtio_net::TakeOver(Interface, FakeNetworkDevice::Base));
  using Mapped = std::variant<EFI_STATUS, EFI_MAC_ADDRESS>;
  const auto Map = [this](bool Ipv6, std::vector<UINT8> Address) -> Mapped {
    EFI_IP_ADDRESS Ip{};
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
  EXPECT_EQ(Map(false, {239, 255, 1, 2}), Mapped(Mac({0x01, 0x00, 0x5E, 0x7F, 0x01, 0x02})));
  EXPECT_EQ(Map(false, {224, 128, 0, 9}), Mapped(Mac({0x01, 0x00, 0x5E, 0x00, 0x00, 0x09})));
  EXPECT_EQ(Map(false, {192, 168, 0, 1}), Mapped(EFI_INVALID_PARAMETER));
  EXPECT_EQ(Map(true, {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0x12, 0x34, 0x56}),
            Mapped(Mac({0x33, 0x33, 0xFF, 0x12, 0x34, 0x56})));
  EXPECT_EQ(Map(true, {0xFE, 0x80}), Mapped(EFI_INVALID_PARAMETER));
}

TEST_F(NetworkDeviceTest, WaitForPacketIsSignalledWhenAFrameWaits) {
  TakeOverAndStart();
  EXPECT_EQ(gBS->CheckEvent(Interface.WaitForPacket), EFI_NOT_READY);
  ASSERT_TRUE(Device.Arrive(FrameTo(Peer)));
  EXPECT_EQ(gBS->CheckEvent(Interface.WaitForPacket), EFI_NOT_READY) << "the filters dropped it";
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  EXPECT_OK(gBS->CheckEvent(Interface.WaitForPacket));
  UINT32 Interrupts = 0;
  ASSERT_OK(Interface.GetStatus(&Interface, &Interrupts, nullptr));
  EXPECT_EQ(Interrupts, EFI_SIMPLE_NETWORK_RECEIVE_INTERRUPT);
}

TEST_F(NetworkDeviceTest, MediaFollowsTheLink) {
  TakeOverAndStart();
  EXPECT_TRUE(Interface.Mode->MediaPresent);
  Device.LinkUp = false;
  PassMilliseconds(20);
  ASSERT_OK(Interface.GetStatus(&Interface, nullptr, nullptr));
  EXPECT_FALSE(Interface.Mode->MediaPresent);
  ASSERT_OK(Interface.Reset(&Interface, false));
  EXPECT_FALSE(Interface.Mode->MediaPresent);
}

TEST_F(NetworkDeviceTest, ADeviceThatGivesBackWhatItWasNotGivenIsStopped) {
  TakeOverAndStart();
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  Device.GivesBackWrongBuffer = true;
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  EXPECT_EQ(Take(), Outcome(FrameTo(Own)));
  EXPECT_EQ(Take(), Outcome(EFI_DEVICE_ERROR));
  EXPECT_EQ(Device.Status, 0U) << "reset, so that it writes nowhere";
  Bytes Frame = FrameTo(Peer);
  EXPECT_EQ(Send(Frame), EFI_DEVICE_ERROR) << "until the interface is reset";
  ASSERT_OK(Interface.Reset(&Interface, false));
  ASSERT_TRUE(Device.Arrive(FrameTo(Own)));
  EXPECT_EQ(Take(), Outcome(FrameTo(Own)));

  Device.GivesBackWrongBuffer = true;
  ASSERT_OK(Send(Frame));
  EXPECT_EQ(Send(Frame), EFI_DEVICE_ERROR);
  EXPECT_EQ(Device.Status, 0U);
  EXPECT_EQ(Take(), Outcome(EFI_DEVICE_ERROR));
}

}  // namespace
