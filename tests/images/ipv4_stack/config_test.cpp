/*
 * Drives the IPv4 configuration protocol through sets, restarts, injected faults and DHCP
 * exchanges, and checks what the driver stores, reports and routes. ConfigTest composes variable
 * images byte by byte and restarts the driver on them. LeaseTest adds a scripted DHCP server:
 * Serve hooks the link's OnSent, and Answer reads the client's datagrams, logs their message types
 * and injects the replies. The hook stays until it is replaced or cleared, and the logs add up
 * over exchanges, so a test that counts messages must clear them or expect the earlier ones.
 */
#include "stack_fixture.h"
#include "uefi/dhcp4.h"

namespace {

using List = std::vector<Ip>;

constexpr Ip Dns1{8, 8, 8, 8};
constexpr Ip Dns2{9, 9, 9, 9};
constexpr Ip Manual{10, 0, 2, 50};

// Takes the low Width bytes as they lie in memory, which is right only on a little-endian machine:
// 68 in 4 bytes gives 44 00 00 00 in hexadecimal.
Bytes LittleEndian(UINTN Value, UINTN Width) { return Bytes() + BytesOf(Value).first(Width); }

// A record has 12 bytes. The offset counts from the start of the variable, checksum and count
// included, and the type is the number of the Ip4Config2DataType value: 1 policy, 2 manual
// address, 3 gateways, 4 DNS servers.
Bytes Record(UINTN Offset, UINTN Size, UINTN Type) {
  return LittleEndian(Offset, 4) + LittleEndian(Size, 4) + LittleEndian(Type, 4);
}

// A well-summed variable.
Bytes Variable(UINTN Count, const Bytes& Rest) { return Summed(Bytes(2) + LittleEndian(Count, 2) + Rest, 0); }

// The 4 bytes of policy follow 4 bytes of checksum and count and one record of 12, hence offset
// 16.
Bytes PolicyOnly(UINT8 Policy) { return Variable(1, Record(16, 4, 1) + Bytes{Policy, 0, 0, 0}); }

class ConfigTest : public StackTest {
protected:
  // The variable must be in place before the restart, because the starting driver is what reads
  // it.
  void RestartWith(const Bytes& Data) {
    PutVariable(VariableName, EFI_IP4_CONFIG2_PROTOCOL::Guid, Data, 3);
    Restart();
  }

  // Judges by the handle database: a DHCP child exists just as long as the driver is running an
  // exchange.
  static bool IsExchanging() { return HandlesWith<EFI_DHCP4_PROTOCOL>().has_value(); }
};

TEST_F(ConfigTest, AStaticConfigurationIsStoredInItsFixedLayoutAndComesBack) {
  EXPECT_EQ(Stored(), PolicyOnly(0));
  ASSERT_OK(SetAddress());
  ASSERT_OK(SetGateways({Peer}));
  ASSERT_OK(SetDns({Dns1}));
  // Records run in order of type, but their data is laid out from the end backwards. Four records
  // end at 4 + 4 * 12 = 52, where the DNS server lies; the gateway follows at 56, the address and
  // mask at 60 and the policy at 68.
  const Bytes Expected =
      Variable(4, Record(68, 4, 1) + Record(60, 8, 2) + Record(56, 4, 3) + Record(52, 4, 4) + Dns1.Addr +
                      Peer.Addr + Own.Addr + Mask24.Addr + Bytes(4));
  EXPECT_EQ(Stored(), Expected);
  // 3 is non-volatile plus boot service access.
  EXPECT_EQ(VariableAttributes(VariableName, EFI_IP4_CONFIG2_PROTOCOL::Guid), 3);

  Restart();
  EXPECT_EQ(Stored(), Expected);
  EXPECT_EQ(TextIn(Info().Name), u"eth0");
  EXPECT_EQ(std::tuple(Info().IfType, Info().HwAddressSize), std::tuple(1, 6));
  EXPECT_EQ(Info().StationAddress, Own);
  EXPECT_EQ(DefaultRoutes(), (Routes{{{10, 0, 2, 0}, Mask24, {}}, {{}, {}, Peer}}));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), List{Dns1});

  // A change to DHCP drops each manual item, from the variable as well as from memory, and from
  // then on manual sets are refused.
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
  ASSERT_OK(SetGateways({Peer}));
  const Bytes Before = Stored();
  for (const auto Type : {Ip4Config2DataTypePolicy, Ip4Config2DataTypeManualAddress,
                          Ip4Config2DataTypeGateway, Ip4Config2DataTypeDnsServer}) {
    EXPECT_EQ(Set(Type, {}), EFI_BAD_BUFFER_SIZE);
    // Six bytes are neither a policy (4), an address with its mask (8) nor a whole number of
    // 4-byte addresses.
    EXPECT_EQ(Set(Type, Bytes(6)), EFI_BAD_BUFFER_SIZE);
  }
  // Each call breaks one rule: a policy beyond DHCP, a mask with a gap, then gateways that are
  // zero, the subnet's broadcast address, repeated, off the subnet, the station itself or the
  // general broadcast, and last DNS lists with a zero, broadcast or repeated server.
  for (const EFI_STATUS Status :
       {SetPolicy(2), SetAddress(Manual, {255, 0, 255, 0}), SetGateways({Ip{}}),
        SetGateways({{10, 0, 2, 255}}), SetGateways({Peer, Peer}), SetGateways({Far}), SetGateways({Own}),
        SetGateways({Everyone}), SetDns({Dns1, {}}), SetDns({Everyone}), SetDns({Dns1, Dns1})}) {
    EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
  }
  EXPECT_EQ(Set(Ip4Config2DataTypeInterfaceInfo, Bytes(128)), EFI_WRITE_PROTECTED);
  EXPECT_EQ(Set(Ip4Config2DataTypeMaximum, Bytes(4)), EFI_UNSUPPORTED);
  EXPECT_EQ(StatusOf(Get(Ip4Config2DataTypeMaximum)), EFI_NOT_FOUND);
  EXPECT_EQ(Stored(), Before);
  EXPECT_EQ(Get(Ip4Config2DataTypeManualAddress), (List{Own, Mask24}));

  // The size is 8 + 65536 = 65544, which would pass for a valid 8 if it were cut to 16 bits.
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

  // From here each write of a variable fails, so a set that still succeeds cannot have tried one.
  FailFromNth(Fault::VariableWrite, 1);
  // The same servers in another order count as no change: nothing is written, and the old order
  // stays in force.
  EXPECT_OK(SetDns({Dns2, Dns1}));
  EXPECT_OK(SetPolicy(Ip4Config2PolicyStatic));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), (List{Dns1, Dns2}));
  // The failed write is reported, yet the new list is in force in memory.
  EXPECT_TRUE(IsError(SetDns({Dns2})));
  EXPECT_EQ(Get(Ip4Config2DataTypeDnsServer), List{Dns2});
  StopFailing();

  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  // Three sets of the servers, the unchanged and the unsaved one included, and the change to DHCP
  // that cleared them.
  EXPECT_EQ(Listener.Signals, 4);
  EXPECT_OK(Config()->UnregisterDataNotify(Config(), Ip4Config2DataTypeDnsServer, Listener.Event));
  EXPECT_EQ(Config()->UnregisterDataNotify(Config(), Ip4Config2DataTypeDnsServer, Listener.Event),
            EFI_NOT_FOUND);
}

TEST_F(ConfigTest, ADamagedVariableGivesWayToTheDefaults) {
  Bytes Flipped = PolicyOnly(1);
  Flipped.back() ^= 1;
  // In turn: a wrong checksum, less than the 4-byte header, two records announced where 28 bytes
  // would be needed and 20 are there, and a count whose records would take 786420 bytes. The last
  // two have a good checksum, so only the check of the count can catch them.
  for (const Bytes& Damaged : {Flipped, Bytes{0xFF, 0xFF}, Variable(2, Record(16, 4, 1) + Bytes{1, 0, 0, 0}),
                               Variable(0xFFFF, {})}) {
    RestartWith(Damaged);
    EXPECT_EQ(Stored(), PolicyOnly(0));
  }
}

TEST_F(ConfigTest, RecordsThatFitNothingArePassedOver) {
  // Seven records end at 4 + 7 * 12 = 88, where the one good item lies. The others have a type
  // that is not stored (0 and 5), a wrong or empty size, or a range past the end; 4 + UINT32_MAX
  // would wrap to 3 in 32 bits. The 40 spare bytes make the variable 136 long, so the 128 bytes of
  // the first record do fit and only its type rules it out.
  const Bytes Records = Record(0, 128, 0) + Record(4, 8, 1) + Record(4, UINT32_MAX, 3) +
                        Record(0xFFFF, 4, 3) + Record(4, 0, 4) + Record(4, 4, 5) + Record(88, 8, 2);
  RestartWith(Variable(7, Records + Own.Addr + Mask24.Addr + Bytes(40)));
  EXPECT_EQ(TextIn(Info().Name), u"eth0");
  EXPECT_EQ(Info().StationAddress, Own);
  // The variable is written anew with just the items in force: two records end at 28, where the
  // address lies, and the default policy follows at 36.
  EXPECT_EQ(Stored(), Variable(2, Record(36, 4, 1) + Record(28, 8, 2) + Own.Addr + Mask24.Addr + Bytes(4)));
}

TEST_F(ConfigTest, AStoredItemThatIsRefusedIsDroppedAndTheRestApplies) {
  // These records are in range but hold bad values: policy 7, a broadcast address as gateway and a
  // DNS list of 3 bytes. Only the address at 56 is good, and the policy falls back to static.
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
        // Success must mean that the address is in force; a failure may leave either state.
        EXPECT_TRUE(IsError(Status) || Info().StationAddress == Own);
        EXPECT_OK(SetAddress());
        // An answered echo shows that the address works on the wire and is not merely reported.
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
        // The old policy must come with the old address, and the new policy without it; a mixture
        // means that the change stopped halfway.
        EXPECT_EQ(Policy() == Ip4Config2PolicyStatic, Info().StationAddress == Manual);
        EXPECT_OK(SetPolicy(Ip4Config2PolicyDhcp));
        PassMilliseconds(20'000);
        EXPECT_EQ(Info().StationAddress, Own);
      });
}

// What a server gives every client: by default 10.0.2.15/24, a router and two DNS servers.
struct Lease {
  Ip Offered = Own;
  // Each option is a code, a length and its data: 1 is the mask, 3 the router and 6 the DNS
  // servers.
  Bytes Options = Bytes{1, 4} + Mask24.Addr + Bytes{3, 4} + Peer.Addr + Bytes{6, 8} + Dns1.Addr + Dns2.Addr;
  std::optional<Ip> Acked;  // if the acknowledgement has another address than the offer
};

class LeaseTest : public ConfigTest {
protected:
  void Serve(const Lease& Given = {}) {
    // Given is captured by value, since the hook outlives the call and callers pass temporaries.
    Link->OnSent = [this, Given](const LinkFrame& Frame) {
      if (Frame.Type == EtherTypeIp4) {
        Answer(Datagram::Parse(Frame.Payload).Data, Given);
      }
    };
  }

  // Counts DHCP requests over the whole test; neither Serve nor a policy change resets it.
  int Requests = 0;
  std::vector<UINT8> Messages;  // the type of each message the client sent
  std::vector<Ip> Declined;

private:
  // Asked starts with the UDP header. Option searches run over all of it, and the end of a match
  // points at the byte after the pattern, which is how option values are read below.
  void Answer(const Bytes& Asked, const Lease& Given) {
    constexpr UINTN UdpHeader = 8;
    // 236 bytes of fixed BOOTP fields and the 4-byte magic cookie; the options start after them.
    constexpr UINTN Fixed = 240;
    const auto Find = [&](const Bytes& Option) { return std::ranges::search(Asked, Option); };
    const auto Has = [&](const Bytes& Option) { return !Find(Option).empty(); };
    const auto Type = Find({53, 1});
    ASSERT_FALSE(Type.empty()) << "not a DHCP message";
    Messages.push_back(Type.end()[0]);
    // 4 is a decline. It must name the refused address and the server, must not ask for
    // parameters, and gets no reply.
    if (Messages.back() == 4) {
      Declined.push_back(LoadUnaligned<Ip>(&Find({50, 4}).end()[0]));
      EXPECT_TRUE(Has(Bytes{54, 4} + Peer.Addr));
      EXPECT_FALSE(Has({55, 3, 1, 3, 6}));
      return;
    }
    EXPECT_TRUE(Has({55, 3, 1, 3, 6}));
    const bool IsRequest = Has({53, 1, 3});
    Requests += IsRequest;
    // Starting from the client's own fixed part keeps its transaction ID and hardware address, by
    // which the client knows the reply as its own.
    Bytes Reply = Slice(Asked, UdpHeader, UdpHeader + Fixed);
    Reply[0] = 2;
    // Byte 16 is where the offered or acknowledged client address lies.
    std::ranges::copy((IsRequest ? Given.Acked.value_or(Given.Offered) : Given.Offered).Addr, &Reply[16]);
    // Type 5 acknowledges a request and 2 offers on a discover. The lease time is 00 01 00 00, or
    // 65536 seconds, longer than the tests here let pass.
    Reply = Reply + Bytes{53, 1, static_cast<UINT8>(IsRequest ? 5 : 2), 54, 4} + Peer.Addr +
            Bytes{51, 4, 0, 1, 0, 0} + Given.Options + Bytes{255};
    // From port 67 to port 68; the two zero bytes stand for no UDP checksum, which IPv4 allows.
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

  // Setting DHCP again while the lease holds is no change and starts no second exchange.
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  EXPECT_FALSE(IsExchanging());
  EXPECT_EQ(Stored(), PolicyOnly(1));
}

// An address that no host may have leaves the interface without one, while the client goes on discovering;
// a mask that is missing or no mask gives way to the natural one; a router that would be refused by hand
// is left out, and the rest of the lease kept. A copy of an option that has the wrong length counts for
// nothing.
TEST_F(LeaseTest, WhatNoHostMayUseIsLeftOutOfALease) {
  const Bytes Router = Bytes{3, 4} + Peer.Addr;
  const Bytes Mask = Bytes{1, 4} + Mask24.Addr;
  const auto RouterOf = [&](Ip Given) { return Mask + Bytes{3, 4} + Given.Addr; };
  const Ip Mask8{255, 0, 0, 0};
  const Ip Mask25{255, 255, 255, 128};
  const Routes Subnet{{{10, 0, 2, 0}, Mask24, {}}};
  // Direct is a copy, so the shared subnet routes are not altered by the added gateway.
  const auto Via = [](Routes Direct, Ip Gateway) {
    Direct.push_back({{}, {}, Gateway});
    return Direct;
  };
  const Routes Whole8{{{10, 0, 0, 0}, Mask8, {}}};
  struct Case {
    Lease Given;
    Ip Address;
    Ip SubnetMask;
    Routes Expected;
  };
  const Case Cases[] = {
      {{.Offered = Everyone}, {}, {}, {}},
      {{.Offered = {224, 0, 0, 1}}, {}, {}, {}},
      {{.Offered = {127, 0, 0, 1}}, {}, {}, {}},
      {{.Offered = {240, 0, 0, 1}}, {}, {}, {}},
      {{.Offered = {10, 0, 2, 255}}, {}, {}, {}},
      {{.Offered = {10, 0, 2, 0}}, {}, {}, {}},
      {{.Offered = {192, 168, 79, 255}, .Options = Router}, {}, {}, {}},
      {{.Offered = {172, 16, 0, 255}, .Options = Router},
       {172, 16, 0, 255},
       {255, 255, 0, 0},
       {{{172, 16, 0, 0}, {255, 255, 0, 0}, {}}}},
      {{.Options = Router}, Own, Mask8, Via(Whole8, Peer)},
      {{.Options = Bytes{1, 4, 0, 0, 0, 0} + Router}, Own, Mask8, Via(Whole8, Peer)},
      {{.Options = Bytes{1, 4, 255, 0, 255, 0} + Router}, Own, Mask8, Via(Whole8, Peer)},
      {{.Options = Bytes{1, 3, 255, 255, 255} + Router}, Own, Mask8, Via(Whole8, Peer)},
      {{.Options = Bytes{1, 0, 1, 4} + Mask25.Addr + Router},
       Own,
       Mask25,
       Via({{{10, 0, 2, 0}, Mask25, {}}}, Peer)},
      {{.Options = Mask + Bytes{3, 0} + Router}, Own, Mask24, Via(Subnet, Peer)},
      {{.Options = Mask + Bytes{3, 2, 10, 0} + Router}, Own, Mask24, Via(Subnet, Peer)},
      {{.Options = RouterOf(Everyone)}, Own, Mask24, Subnet},
      {{.Options = RouterOf(Own)}, Own, Mask24, Subnet},
      {{.Options = RouterOf(Far)}, Own, Mask24, Subnet},
      {{.Options = RouterOf({10, 0, 2, 255})}, Own, Mask24, Subnet},
      {{.Options = RouterOf({224, 0, 0, 1})}, Own, Mask24, Subnet},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(&Each - Cases);
    // Going back to static first drops the lease of the previous case; otherwise setting DHCP
    // would change nothing and start no exchange.
    ASSERT_OK(SetPolicy(Ip4Config2PolicyStatic));
    Messages.clear();
    Serve(Each.Given);
    ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
    PassMilliseconds(7000);
    EXPECT_EQ(Info().StationAddress, Each.Address);
    EXPECT_EQ(Info().SubnetMask, Each.SubnetMask);
    EXPECT_EQ(DefaultRoutes(), Each.Expected);
    if (Each.Address == Ip{}) {
      EXPECT_EQ(Messages, (std::vector<UINT8>{1, 1, 1})) << "an offer is passed over, as if it had not come";
      EXPECT_TRUE(IsExchanging());
    }
  }
}

// The firmware's DHCPv4 service is trusted no more than a server: here it changes what it reports of a good
// lease.
TEST_F(LeaseTest, ALeaseThatTheFirmwareReportsIsCheckedAgain) {
  // Static, because the protocol's function pointers take only lambdas without captures.
  static EFI_DHCP4_MODE_DATA Reported;
  static decltype(EFI_DHCP4_PROTOCOL::GetModeData) RealGetModeData;
  static decltype(EFI_SERVICE_BINDING_PROTOCOL::CreateChild) RealCreateChild;
  auto* Binding = Must(ProtocolOn<EFI_DHCP4_SERVICE_BINDING_PROTOCOL>(Link->Handle()));
  RealCreateChild = Binding->CreateChild;
  Binding->CreateChild = [](auto* This, EFI_HANDLE* Child) {
    const EFI_STATUS Status = RealCreateChild(This, Child);
    auto* Dhcp4 = Must(ProtocolOn<EFI_DHCP4_PROTOCOL>(*Child));
    RealGetModeData = Dhcp4->GetModeData;
    Dhcp4->GetModeData = [](auto* Self, EFI_DHCP4_MODE_DATA* Mode) {
      const EFI_STATUS Read = RealGetModeData(Self, Mode);
      // Only the bound state is altered, so the exchange itself runs on the true data.
      if (Mode->State == Dhcp4Bound) {
        Mode->ClientAddress = Reported.ClientAddress;
        Mode->SubnetMask = Reported.SubnetMask;
      }
      return Read;
    };
    return Status;
  };

  struct Case {
    Ip Address;
    Ip SubnetMask;
    Ip Taken;
    Ip TakenMask;
  };
  const Ip Mask8{255, 0, 0, 0};
  const Case Cases[] = {
      {{224, 0, 0, 1}, Mask24, {}, {}},
      {Everyone, Mask24, {}, {}},
      {{127, 0, 0, 1}, Mask24, {}, {}},
      {{10, 0, 2, 255}, Mask24, {}, {}},
      {Own, {}, Own, Mask8},
      {Own, {255, 0, 255, 0}, Own, Mask8},
      {Own, {255, 255, 0, 0}, Own, {255, 255, 0, 0}},
  };
  Serve();
  for (const Case& Each : Cases) {
    SCOPED_TRACE(&Each - Cases);
    ASSERT_OK(SetPolicy(Ip4Config2PolicyStatic));
    Reported = {.ClientAddress = Each.Address, .SubnetMask = Each.SubnetMask};
    ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
    Flow();
    EXPECT_EQ(Info().StationAddress, Each.Taken);
    EXPECT_EQ(Info().SubnetMask, Each.TakenMask);
    EXPECT_FALSE(IsExchanging());
  }
  // The hook must not stay on the binding, which other tests may use.
  Binding->CreateChild = RealCreateChild;
}

// RFC 2131's DHCPDECLINE, and ten seconds before the next discover.
TEST_F(LeaseTest, AnAcknowledgedAddressThatNoHostMayHaveIsDeclined) {
  Serve({.Acked = Everyone});
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  PassMilliseconds(9900);
  EXPECT_EQ(Messages, (std::vector<UINT8>{1, 3, 4}));
  PassMilliseconds(200);
  EXPECT_EQ(Messages.size(), 6);
  PassMilliseconds(20'000);
  EXPECT_EQ(Messages, (std::vector<UINT8>{1, 3, 4, 1, 3, 4, 1, 3, 4})) << "three refusals end the exchange";
  EXPECT_EQ(Declined, (std::vector<Ip>(3, Everyone)));
  EXPECT_FALSE(IsExchanging());
  EXPECT_EQ(Info().StationAddress, Ip{});

  Serve();
  // The policy is already DHCP, but without an address the same set starts a new exchange.
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  Flow();
  EXPECT_EQ(Info().StationAddress, Own);
}

TEST_F(LeaseTest, OneBadServerDropsTheWholeOption) {
  Serve({.Options = Bytes{1, 4} + Mask24.Addr + Bytes{6, 8} + Dns1.Addr + Everyone.Addr});
  ASSERT_OK(SetPolicy(Ip4Config2PolicyDhcp));
  Flow();
  // Only the route to the subnet itself, since this lease names no router.
  EXPECT_EQ(DefaultRoutes().size(), 1);
  EXPECT_EQ(StatusOf(Get(Ip4Config2DataTypeDnsServer)), EFI_NOT_FOUND);
}

TEST_F(LeaseTest, AChildOnTheDefaultAddressStartsAnExchangeAndWaitsForIt) {
  Client& Child = NewClient();
  // The error says that there is no address yet, but the call has started the exchange even under
  // the static policy.
  EXPECT_EQ(Child.Configure(OnDefault), EFI_NO_MAPPING);
  for (const EFI_STATUS Status :
       {Child.Configure(OnDefault), Child.Send(Peer), Child.Cancel(), Child.Join({239, 1, 1, 1})}) {
    EXPECT_EQ(Status, EFI_NO_MAPPING);
  }
  Serve();
  PassMilliseconds(20'000);
  // The server must go before the child sends, because Answer fails the test on a datagram that is
  // not DHCP.
  Link->OnSent = nullptr;
  TakeSent();
  EXPECT_EQ(NextHop(Child, Far), Peer);

  EXPECT_EQ(SetDns({Everyone}), EFI_INVALID_PARAMETER);
  ASSERT_OK(SetGateways({Peer}));
  // Byte 2 is the low byte of the record count: policy and gateway, so the leased address is not
  // stored either.
  EXPECT_EQ(Stored().at(2), 2) << "the lease's servers are not stored";
  // The same servers as in the lease, yet setting them by hand makes them a stored item.
  ASSERT_OK(SetDns({Dns1, Dns2}));
  EXPECT_EQ(Stored().at(2), 3) << "until they are set by hand";

  ASSERT_OK(SetAddress(Manual));
  EXPECT_EQ(Child.Mode().ConfigData.StationAddress, Own) << "it keeps its old interface";
}

TEST_F(LeaseTest, AManualAddressEndsARunningExchange) {
  EXPECT_EQ(NewClient().Configure(OnDefault), EFI_NO_MAPPING);
  ASSERT_OK(SetAddress(Manual));
  // The server appears only now, so a client that was still discovering would get a lease and
  // replace the manual address.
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
  // Long enough for the client to give up with no server there.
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
  // One request for the first lease and one after the cable came back.
  EXPECT_EQ(Requests, 2);
  EXPECT_EQ(Info().StationAddress, Own);
}

TEST_F(LeaseTest, TheExchangeStartsWhenTheDhcpServiceArrivesUnlessTheInterfaceHasGone) {
  const EFI_GUID& Guid = EFI_DHCP4_SERVICE_BINDING_PROTOCOL::Guid;
  // Takes the DHCP service off the network handle, asks for DHCP, runs Body and puts the same
  // interface back. The policy is accepted without the service, but a child on the default address
  // is not.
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
  // The driver is unloaded while it waits for the service, so the service's return must not start
  // anything: the one request is from the first round.
  WithoutDhcp([&] { EXPECT_OK(gBS->UnloadImage(std::exchange(Driver, nullptr))); });
  EXPECT_EQ(Requests, 1);
}

}  // namespace
