#include "stack_fixture.h"
#include "uefi/dhcp4.h"

namespace {

using List = std::vector<Ip>;

constexpr Ip Dns1{8, 8, 8, 8};
constexpr Ip Dns2{9, 9, 9, 9};
constexpr Ip Manual{10, 0, 2, 50};

Bytes LittleEndian(UINTN Value, UINTN Width) { return Bytes() + BytesOf(Value).first(Width); }

Bytes Record(UINTN Offset, UINTN Size, UINTN Type) {
  return LittleEndian(Offset, 4) + LittleEndian(Size, 4) + LittleEndian(Type, 4);
}

// A well-summed variable.
Bytes Variable(UINTN Count, const Bytes& Rest) { return Summed(Bytes(2) + LittleEndian(Count, 2) + Rest, 0); }

Bytes PolicyOnly(UINT8 Policy) { return Variable(1, Record(16, 4, 1) + Bytes{Policy, 0, 0, 0}); }

class ConfigTest : public StackTest {
protected:
  void RestartWith(const Bytes& Data) {
    PutVariable(VariableName, EFI_IP4_CONFIG2_PROTOCOL::Guid, Data, 3);
    Restart();
  }

  static bool IsExchanging() { return HandlesWith<EFI_DHCP4_PROTOCOL>().has_value(); }
};

TEST_F(ConfigTest, AStaticConfigurationIsStoredInItsFixedLayoutAndComesBack) {
  EXPECT_EQ(Stored(), PolicyOnly(0));
  ASSERT_OK(SetAddress());
  ASSERT_OK(SetGateways({Peer}));
  ASSERT_OK(SetDns({Dns1}));
  const Bytes Expected =
      Variable(4, Record(68, 4, 1) + Record(60, 8, 2) + Record(56, 4, 3) + Record(52, 4, 4) + Dns1.Addr +
                      Peer.Addr + Own.Addr + Mask24.Addr + Bytes(4));
  EXPECT_EQ(Stored(), Expected);
  EXPECT_EQ(VariableAttributes(VariableName, EFI_IP4_CONFIG2_PROTOCOL::Guid), 3);

  Restart();
  EXPECT_EQ(Stored(), Expected);
  EXPECT_EQ(TextIn(Info().Name), u"eth0");
  EXPECT_EQ(std::tuple(Info().IfType, Info().HwAddressSize), std::tuple(1, 6));
  EXPECT_EQ(Info().StationAddress, Own);
  EXPECT_EQ(DefaultRoutes(), (Routes{{{10, 0, 2, 0}, Mask24, {}}, {{}, {}, Peer}}));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), List{Dns1});

  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  EXPECT_EQ(Stored(), PolicyOnly(1));
  EXPECT_EQ(StatusOf(Get(Ip4Config2DataTypeGateway)), EFI_NOT_FOUND);
  EXPECT_EQ(Info().StationAddress, Ip{});
  for (const EFI_STATUS Status : {SetAddress(), SetGateways({Peer}), SetDns({Dns1})}) {
    EXPECT_EQ(Status, EFI_WRITE_PROTECTED);
  }
}

TEST_F(ConfigTest, BadSettingsChangeNothing) {
  ASSERT_OK(SetAddress());
  ASSERT_OK(SetGateways({Far})) << "a gateway outside the subnet is accepted";
  const Bytes Before = Stored();
  for (const auto Type : {Ip4Config2DataTypePolicy, Ip4Config2DataTypeManualAddress,
                          Ip4Config2DataTypeGateway, Ip4Config2DataTypeDnsServer}) {
    EXPECT_EQ(Set(Type, {}), EFI_BAD_BUFFER_SIZE);
    EXPECT_EQ(Set(Type, Bytes(6)), EFI_BAD_BUFFER_SIZE);
  }
  for (const EFI_STATUS Status : {SetPolicy(2), SetAddress(Manual, {255, 0, 255, 0}), SetGateways({Ip{}}),
                                  SetGateways({{10, 0, 2, 255}}), SetGateways({Peer, Peer}),
                                  SetDns({Dns1, {}}), SetDns({Everyone}), SetDns({Dns1, Dns1})}) {
    EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
  }
  EXPECT_EQ(Set(Ip4Config2DataTypeInterfaceInfo, Bytes(128)), EFI_WRITE_PROTECTED);
  EXPECT_EQ(Set(Ip4Config2DataTypeMaximum, Bytes(4)), EFI_UNSUPPORTED);
  EXPECT_EQ(StatusOf(Get(Ip4Config2DataTypeMaximum)), EFI_NOT_FOUND);
  EXPECT_EQ(Stored(), Before);
  EXPECT_EQ(Get(Ip4Config2DataTypeManualAddress), (List{Own, Mask24}));

  EXPECT_EQ(Set(Ip4Config2DataTypeManualAddress, Bytes() + Own.Addr + Mask24.Addr + Bytes(65536)),
            EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(Stored(), Before) << "no offset is cut to 16 bits";
}

TEST_F(ConfigTest, ListenersHearEverySetButOnlyAChangeIsWritten) {
  Token Listener;
  ASSERT_OK(Config()->RegisterDataNotify(Config(), Ip4Config2DataTypeDnsServer, Listener.Event));
  EXPECT_EQ(Config()->RegisterDataNotify(Config(), Ip4Config2DataTypeDnsServer, Listener.Event),
            EFI_ACCESS_DENIED);
  ASSERT_OK(SetDns({Dns1, Dns2}));

  FailFromNth(Fault::VariableWrite, 1);
  EXPECT_OK(SetDns({Dns2, Dns1}));
  EXPECT_OK(SetPolicy(Ip4Config2PolicyStatic));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), (List{Dns1, Dns2}));
  EXPECT_TRUE(IsError(SetDns({Dns2})));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), List{Dns2});
  StopFailing();

  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  EXPECT_EQ(Listener.Signals, 4);
  EXPECT_OK(Config()->UnregisterDataNotify(Config(), Ip4Config2DataTypeDnsServer, Listener.Event));
  EXPECT_EQ(Config()->UnregisterDataNotify(Config(), Ip4Config2DataTypeDnsServer, Listener.Event),
            EFI_NOT_FOUND);
}

TEST_F(ConfigTest, ADamagedVariableGivesWayToTheDefaults) {
  Bytes Flipped = PolicyOnly(1);
  Flipped.back() ^= 1;
  for (const Bytes& Damaged : {Flipped, Bytes{0xFF, 0xFF}, Variable(2, Record(16, 4, 1) + Bytes{1, 0, 0, 0}),
                               Variable(0xFFFF, {})}) {
    RestartWith(Damaged);
    EXPECT_EQ(Stored(), PolicyOnly(0));
  }
}

TEST_F(ConfigTest, RecordsThatFitNothingArePassedOver) {
  const Bytes Records = Record(0, 128, 0) + Record(4, 8, 1) + Record(4, UINT32_MAX, 3) +
                        Record(0xFFFF, 4, 3) + Record(4, 0, 4) + Record(4, 4, 5) + Record(88, 8, 2);
  RestartWith(Variable(7, Records + Own.Addr + Mask24.Addr + Bytes(40)));
  EXPECT_EQ(TextIn(Info().Name), u"eth0");
  EXPECT_EQ(Info().StationAddress, Own);
  EXPECT_EQ(Stored(), Variable(2, Record(36, 4, 1) + Record(28, 8, 2) + Own.Addr + Mask24.Addr + Bytes(4)));
}

TEST_F(ConfigTest, AStoredItemThatIsRefusedIsDroppedAndTheRestApplies) {
  RestartWith(Variable(4, Record(52, 4, 1) + Record(56, 8, 2) + Record(64, 4, 3) + Record(68, 3, 4) +
                              Bytes{7, 0, 0, 0} + Own.Addr + Mask24.Addr + Bytes{10, 0, 2, 255} + Dns1.Addr));
  EXPECT_EQ(Info().StationAddress, Own);
  EXPECT_EQ(Stored(), Variable(2, Record(36, 4, 1) + Record(28, 8, 2) + Own.Addr + Mask24.Addr + Bytes(4)));
}

TEST_F(ConfigTest, AnAddressThatFailedForLackOfMemoryCanBeSetAgain) {
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachFault(
      Fault::Allocation, [&] { EXPECT_OK(SetAddress(Manual)); }, [&] { Status = SetAddress(); },
      [&] {
        EXPECT_TRUE(IsError(Status) || Info().StationAddress == Own);
        EXPECT_OK(SetAddress());
        Inject(Datagram{.Protocol = Icmp, .Data = EchoRequest({})});
        EXPECT_EQ(TakeSent().size(), 1);
      });
}

TEST_F(ConfigTest, APolicyChangeWithoutMemoryHappensWhollyOrNotAtAll) {
  Link->JoinUserNetwork();
  ForEachFault(
      Fault::Allocation,
      [&] {
        EXPECT_OK(SetPolicy(Ip4Config2PolicyStatic));
        EXPECT_OK(SetAddress(Manual));
      },
      [&] {
        Ignore(SetPolicy(Ip4Config2PolicyDhcp));
        Flow();
      },
      [&] {
        EXPECT_EQ(Policy() == Ip4Config2PolicyStatic, Info().StationAddress == Manual);
        EXPECT_OK(SetPolicy(Ip4Config2PolicyDhcp));
        PassMilliseconds(20'000);
        EXPECT_EQ(Info().StationAddress, Own);
      });
}

// A server that gives every client 10.0.2.15, with these options.
class LeaseTest : public ConfigTest {
protected:
  void Serve(const Bytes& Options = Bytes{3, 4} + Peer.Addr + Bytes{6, 8} + Dns1.Addr + Dns2.Addr) {
    Link->OnSent = [this, Options](const LinkFrame& Frame) {
      if (Frame.Type == EtherTypeIp4) {
        Answer(Datagram::Parse(Frame.Payload).Data, Options);
      }
    };
  }

  int Requests = 0;

private:
  void Answer(const Bytes& Asked, const Bytes& Options) {
    constexpr UINTN UdpHeader = 8;
    constexpr UINTN Fixed = 240;
    const auto Has = [&](const Bytes& Option) { return !std::ranges::search(Asked, Option).empty(); };
    EXPECT_TRUE(Has({55, 3, 1, 3, 6}));
    const bool IsRequest = Has({53, 1, 3});
    Requests += IsRequest;
    Bytes Reply = Slice(Asked, UdpHeader, UdpHeader + Fixed);
    Reply[0] = 2;
    std::ranges::copy(Own.Addr, &Reply[16]);
    Reply = Reply + Bytes{53, 1, static_cast<UINT8>(IsRequest ? 5 : 2), 54, 4} + Peer.Addr +
            Bytes{51, 4, 0, 1, 0, 0, 1, 4} + Mask24.Addr + Options + Bytes{255};
    const Bytes Data = Bytes{0, 67, 0, 68} + BigEndian(UdpHeader + Reply.size()) + Bytes(2) + Reply;
    Link->Inject(EtherTypeIp4, Datagram{.Dst = Everyone, .Data = Data}.Wire(), ScriptedLink::Broadcast);
  }
};

TEST_F(LeaseTest, ALeaseGivesAddressRouteAndServersAndNoneOfItIsStored) {
  RestartWith(PolicyOnly(1));
  Serve();
  PassMilliseconds(20'000);
  EXPECT_EQ(Info().StationAddress, Own);
  EXPECT_EQ(DefaultRoutes(), (Routes{{{10, 0, 2, 0}, Mask24, {}}, {{}, {}, Peer}}));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), (List{Dns1, Dns2}));
  EXPECT_FALSE(IsExchanging());

  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  EXPECT_FALSE(IsExchanging());
  EXPECT_EQ(Stored(), PolicyOnly(1));
}

TEST_F(LeaseTest, OneBadServerDropsTheWholeOption) {
  Serve(Bytes{6, 8} + Dns1.Addr + Everyone.Addr);
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  Flow();
  EXPECT_EQ(DefaultRoutes().size(), 1);
  EXPECT_EQ(StatusOf(Get(Ip4Config2DataTypeDnsServer)), EFI_NOT_FOUND);
}

TEST_F(LeaseTest, AChildOnTheDefaultAddressStartsAnExchangeAndWaitsForIt) {
  Client& Child = NewClient();
  EXPECT_EQ(Child.Configure(OnDefault), EFI_NO_MAPPING);
  for (const EFI_STATUS Status :
       {Child.Configure(OnDefault), Child.Send(Peer), Child.Cancel(), Child.Join({239, 1, 1, 1})}) {
    EXPECT_EQ(Status, EFI_NO_MAPPING);
  }
  Serve();
  PassMilliseconds(20'000);
  Link->OnSent = nullptr;
  TakeSent();
  EXPECT_EQ(NextHop(Child, Far), Peer);

  EXPECT_EQ(SetDns({Everyone}), EFI_INVALID_PARAMETER);
  ASSERT_OK(SetGateways({Peer}));
  EXPECT_EQ(Stored().at(2), 2) << "the lease's servers are not stored";
  ASSERT_OK(SetDns({Dns1, Dns2}));
  EXPECT_EQ(Stored().at(2), 3) << "until they are set by hand";

  ASSERT_OK(SetAddress(Manual));
  EXPECT_EQ(Child.Mode().ConfigData.StationAddress, Own) << "it keeps its old interface";
}

TEST_F(LeaseTest, AManualAddressEndsARunningExchange) {
  EXPECT_EQ(NewClient().Configure(OnDefault), EFI_NO_MAPPING);
  ASSERT_OK(SetAddress(Manual));
  Serve();
  PassMilliseconds(20'000);
  EXPECT_EQ(Info().StationAddress, Manual);
}

TEST_F(LeaseTest, AFailedExchangeCanBeRepeatedEvenAfterAnEarlierLease) {
  Serve();
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  Flow();
  ASSERT_OK(SetPolicy(Ip4Config2PolicyStatic));
  Link->OnSent = nullptr;
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  PassMilliseconds(200'000);
  EXPECT_FALSE(IsExchanging());

  Serve();
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  Flow();
  EXPECT_EQ(Info().StationAddress, Own);
}

TEST_F(LeaseTest, ReturningMediaAsksForANewLease) {
  Serve();
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  for (const bool IsPlugged : {true, false, true}) {
    Link->SetCablePlugged(IsPlugged);
    PassMilliseconds(2500);
  }
  EXPECT_EQ(Requests, 2);
  EXPECT_EQ(Info().StationAddress, Own);
}

TEST_F(LeaseTest, TheExchangeStartsWhenTheDhcpServiceArrivesUnlessTheInterfaceHasGone) {
  const EFI_GUID& Guid = EFI_DHCP4_SERVICE_BINDING_PROTOCOL::Guid;
  const auto WithoutDhcp = [&](const Code& Body) {
    EFI_HANDLE Nic = Link->Handle();
    void* Binding = Must(ProtocolOn(Nic, Guid));
    ASSERT_OK(gBS->UninstallProtocolInterface(Nic, &Guid, Binding));
    EXPECT_OK(SetPolicy(Ip4Config2PolicyDhcp));
    EXPECT_EQ(NewClient().Configure(OnDefault), EFI_UNSUPPORTED);
    Body();
    ASSERT_OK(gBS->InstallMultipleProtocolInterfaces(&Nic, &Guid, Binding, nullptr));
    Flow();
  };
  Serve();
  WithoutDhcp([] {});
  EXPECT_EQ(Info().StationAddress, Own);

  ASSERT_OK(SetPolicy(Ip4Config2PolicyStatic));
  WithoutDhcp([&] { EXPECT_OK(gBS->UnloadImage(std::exchange(Driver, nullptr))); });
  EXPECT_EQ(Requests, 1);
}

}  // namespace
