#include "link_watch/silence_watch.h"

#include "base/event.h"
#include "base/protocol.h"
#include "net/service_child.h"
#include "support/machine_test.h"
#include "support/scripted_link.h"
#include "uefi/managed_network.h"

namespace {

using Token = EFI_MANAGED_NETWORK_COMPLETION_TOKEN;

constexpr host::MacAddress Group{0x01, 0x00, 0x5E, 0x01, 0x02, 0x03};
constexpr UINT64 Turn = 500;  // milliseconds from one frame that the machine sends to the next

// The device's own Initialize, beneath the watch, and how often it has been called.
constinit decltype(EFI_SIMPLE_NETWORK_PROTOCOL::Initialize) gInitialize = nullptr;
constinit UINTN gInitializations = 0;

EFI_STATUS CountedInitialize(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN ExtraRx, UINTN ExtraTx) {
  ++gInitializations;
  return gInitialize(This, ExtraRx, ExtraTx);
}

// A client of the managed network on a watched interface. The peer answers each of its frames if it can.
class SilenceWatchTest : public MachineTest {
protected:
  SilenceWatchTest() {
    auto* Device = Must(ProtocolOn<EFI_SIMPLE_NETWORK_PROTOCOL>(Link.Handle()));
    gInitialize = std::exchange(Device->Initialize, CountedInitialize);
    gInitializations = 0;
    link_watch::WatchForSilence(*Device);
    Link.OnSent = [this](const LinkFrame& Frame) {
      if (PeerAnswers && Frame.Type == EtherTypeIp4) {
        Link.Inject(EtherTypeIp4, Bytes{1});
      }
    };

    EXPECT_OK(Link.Connect());
    Child = Must(ProtocolOn<EFI_MANAGED_NETWORK_PROTOCOL>(Must(NetCreateServiceChild(
        Link.Handle(), gImageHandle, EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL::Guid))));
    const EFI_MANAGED_NETWORK_CONFIG_DATA Config{.ProtocolTypeFilter = EtherTypeIp4,
                                                 .EnableUnicastReceive = true,
                                                 .EnableMulticastReceive = true,
                                                 .EnableBroadcastReceive = true};
    EXPECT_OK(Child->Configure(Child, &Config));
    const EFI_MAC_ADDRESS GroupAddress{{Group[0], Group[1], Group[2], Group[3], Group[4], Group[5]}};
    EXPECT_OK(Child->Groups(Child, true, &GroupAddress));
    EXPECT_OK(Child->Receive(Child, &mPending));
  }

  void TearDown() override {
    EXPECT_OK(Link.Disconnect());
    mArrived = {};
    mSent = {};
    ExpectNoLeaks();
  }

  // Sends a frame every turn for that long, or only lets the time pass.
  void Pass(UINT64 Milliseconds, bool Sends = true) {
    for (UINT64 Passed = 0; Passed < Milliseconds; Passed += Turn) {
      if (Sends) {
        Token Request{mSent.Handle(), EFI_NOT_READY, {.TxData = &mFrame}};
        EXPECT_OK(Child->Transmit(Child, &Request));
      }
      PassMilliseconds(Turn);
      TakeArrived();
    }
  }

  // The first byte of each frame that the child has received since the last call.
  Bytes Heard() {
    TakeArrived();
    return std::exchange(mHeard, {});
  }

  ScriptedLink& Link = Machine().Attach<ScriptedLink>();
  bool PeerAnswers = true;
  EFI_MANAGED_NETWORK_PROTOCOL* Child = nullptr;

private:
  // The child keeps a frame for a few seconds only.
  void TakeArrived() {
    while (gBS->CheckEvent(mPending.Event) == EFI_SUCCESS) {
      mHeard.push_back(*static_cast<const UINT8*>(mPending.Packet.RxData->PacketData));
      EXPECT_OK(gBS->SignalEvent(mPending.Packet.RxData->RecycleEvent));
      EXPECT_OK(Child->Receive(Child, &mPending));
    }
  }

  Bytes mHeard;
  Event mArrived = Must(Event::Create());
  Event mSent = Must(Event::Create());
  Token mPending{mArrived.Handle()};
  EFI_MAC_ADDRESS mPeer{{0x52, 0x55, 10, 0, 2, 2}};
  UINT8 mPayload = 0;
  EFI_MANAGED_NETWORK_TRANSMIT_DATA mFrame{&mPeer, nullptr, EtherTypeIp4, 1, 0, 1, {{1, &mPayload}}};
};

TEST_F(SilenceWatchTest, ADeafDeviceIsRestartedAndKeepsItsFiltersAndChildren) {
  Pass(2000);
  EXPECT_EQ(Heard().size(), 4U);
  const EFI_SIMPLE_NETWORK_MODE Before = Link.Mode();

  Link.StopReceiving();
  Pass(2000);
  EXPECT_EQ(gInitializations, 1U) << "too soon";
  Pass(2000);
  EXPECT_EQ(gInitializations, 2U);

  const EFI_SIMPLE_NETWORK_MODE& After = Link.Mode();
  EXPECT_EQ(After.State, EfiSimpleNetworkInitialized);
  EXPECT_EQ(After.ReceiveFilterSetting, Before.ReceiveFilterSetting);
  EXPECT_EQ(After.MCastFilterCount, 1U);
  EXPECT_EQ(After.MCastFilter[0].Addr, Before.MCastFilter[0].Addr);
  EXPECT_FALSE(Heard().empty()) << "the answers since the restart";
  Link.Inject(EtherTypeIp4, Bytes{7});
  Link.Inject(EtherTypeIp4, Bytes{8}, ScriptedLink::Broadcast);
  Link.Inject(EtherTypeIp4, Bytes{9}, Group);
  PassMilliseconds(20);
  EXPECT_EQ(Heard(), (Bytes{7, 8, 9}));
}

TEST_F(SilenceWatchTest, AnAnsweredOrIdleLinkIsLeftAlone) {
  Pass(60'000);
  EXPECT_EQ(Heard().size(), 120U);
  Pass(60'000, false);
  Link.Inject(EtherTypeIp4, Bytes{7});
  PassMilliseconds(20);
  EXPECT_EQ(Heard(), Bytes{7});
  EXPECT_EQ(gInitializations, 1U);
}

// A network where nobody answers is no proof of a deaf device, so one restart is all that it gets.
TEST_F(SilenceWatchTest, AQuietNetworkCostsAtMostOneRestart) {
  PeerAnswers = false;
  Pass(30'000);
  EXPECT_EQ(gInitializations, 1U) << "never heard";

  PeerAnswers = true;
  Pass(1000);
  PeerAnswers = false;
  Pass(60'000);
  EXPECT_EQ(gInitializations, 2U) << "heard, then not";
  EXPECT_EQ(Heard().size(), 2U);
}

}  // namespace
