/*
 * Checks how the IPv4 service and its children begin and end: configuring, resetting, destroying,
 * disconnecting, unloading and starting without memory. Most tests put work in flight, take away
 * something that it depends on, and then check that each token ended, that no child protocol was
 * left behind and that stored settings survived. The helpers act on the interface that Link points
 * to, so a test that assigns Link moves them to another interface. ForEachFault takes three steps,
 * of which the first prepares, the second runs under failing allocations and the third checks.
 */
#include "device_path/device_path.h"
#include "stack_fixture.h"
#include "uefi/arp.h"
#include "uefi/device_path_nodes.h"
#include "uefi/dhcp4.h"
#include "uefi/managed_network.h"

namespace {

class LifecycleTest : public StackTest {
protected:
  template <typename Protocol>
  static UINTN CountOf() {
    return OrEmpty(HandlesWith<Protocol>()).size();
  }

  // Leaves something pending in every corner, and gives the client's tokens.
  std::array<Token*, 2> GetBusy() {
    EXPECT_OK(SetAddress());
    // Without ARP answers the echo reply and Busy's datagram below stay waiting for a link
    // address.
    Link->AnswersArp = false;
    Client& Hoarder = NewClient(OnDefault);
    Hoarder.Listen();
    // The first datagram completes Hoarder's token and is not given back, the second stays queued,
    // the third is a last piece whose beginning never comes, and the fourth calls for a reply.
    for (const Datagram& Next :
         {Datagram{.Data = {1}}, Datagram{.Data = {2}}, Datagram{.Fragment = 1, .Data = {3}},
          Datagram{.Protocol = Icmp, .Data = EchoRequest({})}}) {
      Inject(Next);
    }
    Client& Busy = NewClient(Static({10, 0, 2, 16}));
    EXPECT_OK(Busy.Join({239, 1, 1, 1}));
    EXPECT_OK(Busy.Send(Peer, Pattern(3000)));
    // The transmit token comes first and the receive token second.
    return {&Busy.LastSent(), &Busy.Listen()};
  }
};

TEST_F(LifecycleTest, AStationAddressMustBeAHosts) {
  const struct {
    Ip Address;
    Ip Mask;
    bool IsValid;
  } Cases[] = {
      {{}, {}, true},
      {Own, {}, false},
      {Own, {255, 0, 255, 0}, false},
      {Own, Everyone, false},
      {{10, 0, 0, 0}, {255, 0, 0, 0}, false},
      {{10, 255, 255, 255}, {255, 0, 0, 0}, false},
      {{224, 0, 0, 5}, Mask24, false},
      {{192, 168, 1, 255}, {255, 255, 0, 0}, true},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(NewClient().Configure(Static(Case.Address, Case.Mask)),
              Case.IsValid ? EFI_SUCCESS : EFI_INVALID_PARAMETER)
        << "case " << &Case - Cases;
  }
}

TEST_F(LifecycleTest, AChildKeepsItsAddressUntilItIsReset) {
  Client& Child = NewClient();
  EXPECT_EQ(Child.Send(Peer), EFI_NOT_STARTED);
  EXPECT_EQ(Child.Ip4->Poll(Child.Ip4), EFI_NOT_STARTED);
  const EFI_IP4_MODE_DATA Idle = Child.Mode();
  EXPECT_EQ(std::tuple(Idle.IsStarted, Idle.MaxPacketSize, Idle.IcmpTypeCount), std::tuple(false, 1480, 23));

  ASSERT_OK(Child.Configure(Static()));
  Token& Waiting = Child.Listen();
  EXPECT_EQ(Child.Ip4->Receive(Child.Ip4, &Waiting), EFI_ACCESS_DENIED);
  // A refused change must leave the waiting token alone. The same address with another time to
  // live is accepted below, and ends it.
  EXPECT_EQ(Child.Configure(Static(Peer)), EFI_ALREADY_STARTED);
  EXPECT_EQ(Child.Configure(OnDefault), EFI_ALREADY_STARTED);
  EXPECT_EQ(Waiting.Outcome(), std::nullopt);
  EXPECT_OK(Child.Configure(With(Static(), &EFI_IP4_CONFIG_DATA::TimeToLive, 3)));
  EXPECT_EQ(Waiting.Outcome(), EFI_ABORTED);

  Inject(Datagram{});
  ASSERT_OK(Child.Reset());
  // The child was the only user of its address, so the ARP child goes with it.
  EXPECT_EQ(CountOf<EFI_ARP_PROTOCOL>(), 0);
  ASSERT_OK(Child.Configure(Static({10, 0, 2, 16})));
  EXPECT_TRUE(Child.Drain().empty()) << "what was queued went with the reset";
}

TEST_F(LifecycleTest, DataThatAClientHoldsOutlivesItsChildAndItsService) {
  Client& Child = NewClient(Static());
  Token& First = Child.Listen();
  Token& Second = Child.Listen();
  Inject(Datagram{.Data = {1}});
  Inject(Datagram{.Data = {2}});
  // Both tokens hold received data at this point. One is given back after its child is gone, the
  // other after the whole service is.
  ASSERT_OK(Child.Child.Destroy());
  Inject(Datagram{.Data = {3}});
  EXPECT_EQ(Client::DataOf(*First.Packet.RxData), Bytes{1});
  EXPECT_OK(gBS->SignalEvent(First.Packet.RxData->RecycleSignal));
  ASSERT_OK(Link->Disconnect());
  EXPECT_OK(gBS->SignalEvent(Second.Packet.RxData->RecycleSignal));
}

TEST_F(LifecycleTest, ACallbackMayDestroyItsChildOrTheWholeService) {
  ASSERT_OK(SetAddress());
  // Each action is paired with each trigger, sixteen rounds in all. The action runs inside the
  // callback of the first token to end, while the driver is still at work on the others.
  const std::function<void(Client&)> Actions[] = {
      [](Client& Child) { Ignore(Child.Reset()); },
      [](Client& Child) { Ignore(Child.Child.Destroy()); },
      [&](Client&) { Ignore(SetAddress({10, 0, 2, static_cast<UINT8>(Info().StationAddress.Addr[3] + 1)})); },
      [&](Client&) {
        Ignore(gBS->DisconnectController(Must(HandlesWith<EFI_MANAGED_NETWORK_PROTOCOL>())[0], nullptr,
                                         nullptr));
      },
  };
  const std::function<void(Client&)> Triggers[] = {
      [&](Client&) { Flow(); },
      [&](Client& Child) { Ignore(Child.Cancel()); },
      [&](Client& Child) { Ignore(Child.Reset()); },
      [&](Client& Child) { Inject(Datagram{.Dst = Child.Mode().ConfigData.StationAddress}); },
  };
  UINT8 Host = 100;
  for (const auto& Action : Actions) {
    for (const auto& Trigger : Triggers) {
      Client& Child = NewClient(OnDefault);
      bool HasActed = false;
      std::vector<Token*> Tokens{&Child.Listen()};
      ++Host;
      for (int Count = 0; Count < 2; ++Count) {
        ASSERT_OK(Child.Send({10, 0, 2, Host}, Pattern(2000)));
        Tokens.push_back(&Child.LastSent());
      }
      for (Token* Next : Tokens) {
        // Only the first token to end runs the action. The lambda refers to locals of this round,
        // so each token must have ended before the round does.
        Next->OnDone = [&] { std::exchange(HasActed, true) ? void() : Action(Child); };
      }
      Trigger(Child);
      Flow();
      EXPECT_TRUE(HasActed);
      Ignore(Child.Child.Destroy());
      EXPECT_EQ(CountOf<EFI_IP4_PROTOCOL>(), 0);
      for (const Token* Next : Tokens) {
        // Neither lost nor signalled twice, whatever the action took away.
        EXPECT_EQ(Next->Signals, 1);
      }
      // The last action takes the service down. After the others the link may still be connected,
      // so the status is ignored.
      Ignore(Link->Connect());
    }
  }
}

TEST_F(LifecycleTest, ReconnectingEndsWhatIsPendingAndBringsTheAddressBack) {
  const auto Tokens = GetBusy();
  ASSERT_OK(Link->Disconnect());
  EXPECT_EQ(Tokens[0]->Outcome(), EFI_ABORTED);
  EXPECT_EQ(Tokens[1]->Outcome(), EFI_ABORTED);
  EXPECT_EQ(CountOf<EFI_IP4_PROTOCOL>() + CountOf<EFI_IP4_CONFIG2_PROTOCOL>(), 0);

  Link->AnswersArp = true;
  ASSERT_OK(Link->Connect());
  // Drops what connecting itself sent, so that TakeOne sees only the echo reply.
  TakeSent();
  Inject(Datagram{.Protocol = Icmp, .Data = EchoRequest({})});
  EXPECT_EQ(TakeOne().Src, Own);
}

TEST_F(LifecycleTest, UnloadingEndsWhatIsPendingAndGivesEveryChildBack) {
  const auto Tokens = GetBusy();
  // Changing the policy gives the driver a DHCP child to return as well.
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  ASSERT_OK(gBS->UnloadImage(std::exchange(Driver, nullptr)));
  EXPECT_EQ(Tokens[0]->Outcome(), EFI_ABORTED);
  EXPECT_EQ(Tokens[1]->Outcome(), EFI_ABORTED);
  EXPECT_EQ(
      CountOf<EFI_MANAGED_NETWORK_PROTOCOL>() + CountOf<EFI_ARP_PROTOCOL>() + CountOf<EFI_DHCP4_PROTOCOL>(),
      0);
}

TEST_F(LifecycleTest, LosingTheArpOrDhcpChildCostsOnlyWhatDependedOnIt) {
  ASSERT_OK(SetAddress());
  // Taken before Apart is configured, while the service's own ARP child is the only one. Apart
  // then gets another, which must outlive this one.
  const EFI_HANDLE Arp = Must(HandlesWith<EFI_ARP_PROTOCOL>())[0];
  Client& Dependent = NewClient(OnDefault);
  Client& Apart = NewClient(Static({10, 0, 2, 16}));
  ASSERT_OK(gBS->DisconnectController(Arp, nullptr, nullptr));
  EXPECT_FALSE(HasProtocol<EFI_IP4_PROTOCOL>(Dependent.Child.Handle()));
  EXPECT_EQ(Info().StationAddress, Ip{});

  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  ASSERT_OK(gBS->DisconnectController(Must(HandlesWith<EFI_DHCP4_PROTOCOL>())[0], nullptr, nullptr));
  EXPECT_EQ(CountOf<EFI_DHCP4_PROTOCOL>(), 0);
  Inject(Datagram{.Dst = {10, 0, 2, 16}});
  EXPECT_EQ(Apart.Drain().size(), 1);
}

TEST_F(LifecycleTest, InterfacesTakeTheLowestFreeNumberAndOnlyTheirOwnChildren) {
  std::vector<ScriptedLink*> Links{Link};
  for (UINT8 Index = 1; Index <= 10; ++Index) {
    Links.push_back(Link = &Machine().Attach<ScriptedLink>(Index));
    ASSERT_OK(Link->Connect());
  }
  EXPECT_EQ(TextIn(Info().Name), u"eth10");
  const EFI_HANDLE Foreign = NewClient().Child.Handle();
  auto* Binding = static_cast<EFI_SERVICE_BINDING_PROTOCOL*>(
      Must(ProtocolOn(Links[0]->Handle(), EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID)));
  EXPECT_EQ(Binding->DestroyChild(Binding, Foreign), EFI_INVALID_PARAMETER);
  // The driver's image handle is no child at all, which gives a different error from a child of
  // another interface.
  EXPECT_EQ(Binding->DestroyChild(Binding, Driver), EFI_UNSUPPORTED);

  // This frees number 2. The interface that was eth10 must take it on reconnecting, and not its
  // old number.
  ASSERT_OK(Links[2]->Disconnect());
  ASSERT_OK(Link->Disconnect());
  ASSERT_OK(Link->Connect());
  EXPECT_EQ(TextIn(Info().Name), u"eth2");
}

TEST_F(LifecycleTest, AVlanHasItsOwnVariableAndLessRoom) {
  auto Vlan = MakeDevicePathNode<VLAN_DEVICE_PATH>();
  Vlan.VlanId = 5;
  const EFI_DEVICE_PATH_PROTOCOL* Plain = Must(DevicePathOfHandle(Link->Handle())).Raw();
  const DevicePath Tagged = Must(AddDevicePathNode(Must(DevicePathView::From(Plain)), BytesOf(Vlan)));
  // The path is exchanged while the driver is disconnected, because it reads the path when it
  // starts.
  const auto ChangePath = [&](const void* From, const void* To) {
    Ignore(Link->Disconnect());
    EXPECT_OK(gBS->ReinstallProtocolInterface(Link->Handle(), &EFI_DEVICE_PATH_PROTOCOL::Guid,
                                              const_cast<void*>(From), const_cast<void*>(To)));
    Ignore(Link->Connect());
  };
  ChangePath(Plain, Tagged.Raw());
  // Four bytes fewer than the 1480 of a plain link, for the VLAN tag.
  EXPECT_EQ(NewClient().Mode().MaxPacketSize, 1476);
  EXPECT_TRUE(VariableData(u"525400123456\\0005", EFI_IP4_CONFIG2_PROTOCOL::Guid));
  // The handle refers to the memory of Tagged, so the plain path must be back before that local
  // goes.
  ChangePath(Tagged.Raw(), Plain);
}

TEST_F(LifecycleTest, AStartWithoutMemoryLeavesNothingAndLosesNoSetting) {
  ASSERT_OK(SetAddress());
  ASSERT_OK(SetGateways({Peer}));
  ASSERT_OK(SetDns({Far}));
  const Bytes Before = Stored();
  auto* Binding = Must(ProtocolOn<EFI_DRIVER_BINDING_PROTOCOL>(Driver));
  EXPECT_EQ(Binding->Start(Binding, Link->Handle(), nullptr), EFI_ALREADY_STARTED);
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachFault(
      Fault::Allocation,
      [&] {
        // Losing its managed network child ends the service, so that each round starts it afresh
        // and does not get EFI_ALREADY_STARTED.
        for (const EFI_HANDLE Child : OrEmpty(HandlesWith<EFI_MANAGED_NETWORK_PROTOCOL>())) {
          EXPECT_OK(gBS->DisconnectController(Child, nullptr, nullptr));
        }
      },
      [&] { Status = Binding->Start(Binding, Link->Handle(), nullptr); },
      [&] {
        EXPECT_EQ(Stored(), Before);
        if (IsError(Status)) {
          // A failed start must give back whatever children it had already made.
          EXPECT_EQ(CountOf<EFI_MANAGED_NETWORK_PROTOCOL>() + CountOf<EFI_ARP_PROTOCOL>() +
                        CountOf<EFI_IP4_CONFIG2_PROTOCOL>(),
                    0);
        } else {
          EXPECT_EQ(DefaultRoutes().size(), 2);
        }
      });
}

TEST_F(LifecycleTest, AConfigurationWithoutMemoryLeavesTheChildAsNew) {
  Client& Child = NewClient();
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachFault(
      Fault::Allocation, [] {}, [&] { Status = Child.Configure(Static()); },
      [&] {
        EXPECT_EQ(Child.Mode().IsStarted, !IsError(Status));
        EXPECT_EQ(CountOf<EFI_ARP_PROTOCOL>(), IsError(Status) ? 0 : 1);
        // Brings the child back to its first state for the next round, whether or not it was
        // configured.
        EXPECT_OK(Child.Reset());
      });
}

TEST_F(LifecycleTest, LosingTheArpChildWithoutMemoryLeavesAWorkingService) {
  EFI_HANDLE Arp = nullptr;
  ForEachFault(
      Fault::Allocation,
      [&] {
        EXPECT_OK(SetAddress());
        // Looked up in each round, as the action destroys the child found in the one before.
        Arp = Must(HandlesWith<EFI_ARP_PROTOCOL>())[0];
      },
      [&] { Ignore(gBS->DisconnectController(Arp, nullptr, nullptr)); },
      [&] {
        // The loss may have been handled only in part for want of memory. Setting the address
        // again must still give a service that answers.
        EXPECT_OK(SetAddress());
        Inject(Datagram{.Protocol = Icmp, .Data = EchoRequest({1})});
        EXPECT_EQ(TakeSent().size(), 1);
      });
}

}  // namespace
