#include "uefi/managed_network.h"

#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif

#include "base/tpl.h"
#include "network_fixture.h"
#include "uefi/deferred_call.h"

namespace {

using Token = EFI_MANAGED_NETWORK_COMPLETION_TOKEN;

constexpr host::MacAddress Group{0x01, 0x00, 0x5E, 0x01, 0x02, 0x03};
constexpr host::MacAddress Stranger{0x02, 0, 0, 0, 0, 9};

// What the interface's next Receive answers in place of its own, once; and an interface that asks for more
// room than it is given, until it is reset.
constinit EFI_STATUS gNextAnswer = EFI_SUCCESS;
constinit bool gAsksForMore = false;
constinit decltype(EFI_SIMPLE_NETWORK_PROTOCOL::Receive) gReceive = nullptr;
constinit decltype(EFI_SIMPLE_NETWORK_PROTOCOL::Reset) gReset = nullptr;

EFI_STATUS ReceiveOrAnswer(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN* HeaderSize, UINTN* Size, void* Frame,
                           EFI_MAC_ADDRESS* Source, EFI_MAC_ADDRESS* Destination, UINT16* Protocol) {
  if (const EFI_STATUS Answer = std::exchange(gNextAnswer, EFI_SUCCESS); Answer != EFI_SUCCESS) {
    return Answer;
  }
  if (gAsksForMore) {
    ++*Size;
    return EFI_BUFFER_TOO_SMALL;
  }
  return gReceive(This, HeaderSize, Size, Frame, Source, Destination, Protocol);
}

EFI_STATUS ResetAndAnswer(EFI_SIMPLE_NETWORK_PROTOCOL* This, BOOLEAN ExtendedVerification) {
  gAsksForMore = false;
  return gReset(This, ExtendedVerification);
}

class ManagedNetworkTest : public NetworkServiceTest {
protected:
  EFI_MANAGED_NETWORK_PROTOCOL* Client(const EFI_MANAGED_NETWORK_CONFIG_DATA& Config) {
    auto* Child = NewChild<EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL, EFI_MANAGED_NETWORK_PROTOCOL>();
    EXPECT_OK(Child->Configure(Child, &Config));
    return Child;
  }

  // The first byte of each frame that is queued for the child.
  Bytes Drain(EFI_MANAGED_NETWORK_PROTOCOL* Child) {
    Bytes Marks;
    for (Token Request{NewEvent()};;) {
      EXPECT_OK(Child->Receive(Child, &Request));
      if (!WasSignalled(Request.Event)) {
        EXPECT_OK(Child->Cancel(Child, &Request));
        return Marks;
      }
      // Each child has a copy of its own to spoil.
      Marks.push_back(std::exchange(*static_cast<UINT8*>(Request.Packet.RxData->PacketData), 0));
      EXPECT_OK(gBS->SignalEvent(Request.Packet.RxData->RecycleEvent));
    }
  }
};

TEST_F(ManagedNetworkTest, EachChildGetsWhatItsFiltersAndGroupsAskFor) {
  auto* Unicast = Client({.ProtocolTypeFilter = EtherTypeIp4, .EnableUnicastReceive = true});
  auto* Groups = Client({.EnableMulticastReceive = true, .EnableBroadcastReceive = true});
  const EFI_IP_ADDRESS GroupIp{.v4 = {239, 129, 2, 3}};
  EFI_MAC_ADDRESS Mapped;
  EXPECT_OK(Groups->McastIpToMac(Groups, false, &GroupIp, &Mapped));
  const auto InjectAll = [&] {
    Link.Inject(EtherTypeIp4, Bytes{1});
    Link.Inject(EtherTypeArp, Bytes{2});
    Link.Inject(EtherTypeIp4, Bytes{3}, ScriptedLink::Broadcast);
    Link.Inject(EtherTypeIp4, Bytes{4}, Group);
    Link.Inject(EtherTypeIp4, Bytes{5}, Stranger);
    PassMilliseconds(20);
  };

  EXPECT_OK(Groups->Groups(Groups, true, &Mapped));
  EXPECT_EQ(Groups->Groups(Groups, true, &Mapped), EFI_ALREADY_STARTED);
  InjectAll();
  EXPECT_EQ(Drain(Unicast), (Bytes{1}));
  EXPECT_EQ(Drain(Groups), (Bytes{3, 4}));

  EXPECT_OK(Groups->Groups(Groups, false, &Mapped));
  EXPECT_EQ(Groups->Groups(Groups, false, &Mapped), EFI_NOT_FOUND);
  auto* Everything = Client({.EnablePromiscuousReceive = true});
  InjectAll();
  EXPECT_EQ(Drain(Everything), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(Drain(Unicast), (Bytes{1}));
  EXPECT_EQ(Drain(Groups), (Bytes{3}));
}

// A promiscuous child is told which frames only its promiscuity let in: those to another station.
TEST_F(ManagedNetworkTest, EachFrameSaysHowItWasAddressed) {
  auto* Everything = Client({.EnablePromiscuousReceive = true});
  Link.Inject(EtherTypeIp4, Bytes{1});
  Link.Inject(EtherTypeIp4, Bytes{2}, ScriptedLink::Broadcast);
  Link.Inject(EtherTypeIp4, Bytes{3}, Group);
  Link.Inject(EtherTypeIp4, Bytes{4}, Stranger);
  PassMilliseconds(20);
  const struct {
    BOOLEAN Promiscuous;
    BOOLEAN Broadcast;
    BOOLEAN Multicast;
  } Expected[] = {{false, false, false}, {false, true, false}, {false, false, true}, {true, false, false}};
  for (const auto& [Promiscuous, Broadcast, Multicast] : Expected) {
    Token Request{NewEvent()};
    EXPECT_OK(Everything->Receive(Everything, &Request));
    ASSERT_TRUE(WasSignalled(Request.Event));
    const EFI_MANAGED_NETWORK_RECEIVE_DATA& Data = *Request.Packet.RxData;
    const UINT8 Mark = *static_cast<const UINT8*>(Data.PacketData);
    EXPECT_EQ(Data.PromiscuousFlag, Promiscuous) << "frame " << int{Mark};
    EXPECT_EQ(Data.BroadcastFlag, Broadcast) << "frame " << int{Mark};
    EXPECT_EQ(Data.MulticastFlag, Multicast) << "frame " << int{Mark};
    EXPECT_OK(gBS->SignalEvent(Data.RecycleEvent));
  }
  EXPECT_EQ(Drain(Everything), Bytes{});
}

TEST_F(ManagedNetworkTest, QueuesAreBoundedInLengthAndTime) {
  auto* Child = Client({.EnableUnicastReceive = true});
  for (int Count = 0; Count < 300; ++Count) {
    Link.Inject(EtherTypeIp4, Bytes{1});
  }
  PassMilliseconds(100);
  EXPECT_EQ(Drain(Child).size(), 256U);

  Link.Inject(EtherTypeIp4, Bytes{1});
  PassMilliseconds(11'000);
  EXPECT_EQ(Drain(Child), Bytes{});
}

// Whatever the interface answers, the frame behind reaches the client. QEMU's virtio-net device passes up
// frames of up to 2,038 bytes.
TEST_F(ManagedNetworkTest, EveryAnswerOfTheInterfaceLeavesTheNextFrameToCome) {
  auto* Child = Client(
      {.ProtocolTypeFilter = EtherTypeIp4, .EnableUnicastReceive = true, .EnableBroadcastReceive = true});
  auto* Interface = Must(ProtocolOn<EFI_SIMPLE_NETWORK_PROTOCOL>(Link.Handle()));
  gReceive = std::exchange(Interface->Receive, ReceiveOrAnswer);
  gReset = std::exchange(Interface->Reset, ResetAndAnswer);
  Link.LongestFrame = 2038;
  const Bytes Longest(Link.LongestFrame - 14, 2);
  const struct {
    const char* Answer;
    std::function<void()> Make;
  } Cases[] = {
      {"not ready", [] { gNextAnswer = EFI_NOT_READY; }},
      {"buffer too small", [&] { Link.Inject(EtherTypeIp4, Longest, ScriptedLink::Broadcast); }},
      {"buffer too small, without memory to take the frame",
       [&] {
         Link.Inject(EtherTypeIp4, Longest);
         FailFromNth(Fault::Allocation, 1);
         PassMilliseconds(20);
         StopFailing();
       }},
      {"buffer too small at any size",
       [&] {
         Link.Inject(EtherTypeIp4, Bytes{9});
         gAsksForMore = true;
         PassMilliseconds(20);
         EXPECT_FALSE(gAsksForMore) << "reset, which drops what waits";
       }},
      {"device error", [] { gNextAnswer = EFI_DEVICE_ERROR; }},
      {"a frame shorter than its header", [&] { Link.Arrive(Bytes(13, 0xFF)); }},
      {"a frame of a type nobody listens to", [&] { Link.Inject(0x88B5, Bytes{3}); }},
  };
  for (const auto& [Answer, Make] : Cases) {
    SCOPED_TRACE(Answer);
    Make();
    Link.Inject(EtherTypeIp4, Bytes{1});
    PassMilliseconds(20);
    EXPECT_EQ(Drain(Child), Bytes{1});
  }
  Interface->Receive = gReceive;
  Interface->Reset = gReset;
}

TEST_F(ManagedNetworkTest, WithoutBackgroundPollingOnlyPollReceives) {
  auto* Child = Client({.EnableUnicastReceive = true, .DisableBackgroundPolling = true});
  Link.Inject(EtherTypeIp4, Bytes{7});
  PassMilliseconds(100);
  EXPECT_EQ(Drain(Child), Bytes{});
  EXPECT_OK(Child->Poll(Child));
  EXPECT_EQ(Child->Poll(Child), EFI_NOT_READY);
  EXPECT_EQ(Drain(Child), Bytes{7});
}

TEST_F(ManagedNetworkTest, TransmitGathersFragmentsAndRefusesBadOnes) {
  auto* Child = Client({});
  const EFI_MAC_ADDRESS To{{0x02, 0, 0, 0, 0, 9}};
  Bytes Front{1, 2};
  Bytes Back(1498, 3);
  struct {
    EFI_MANAGED_NETWORK_TRANSMIT_DATA Data;
    NetworkFragment Second;
  } Frame{{&To, nullptr, EtherTypeIp4, 1500, 0, 2, {{2, Front.data()}}}, {1498, Back.data()}};
  Token Request{NewEvent(), EFI_NOT_READY, {.TxData = &Frame.Data}};

  EXPECT_OK(Child->Transmit(Child, &Request));
  EXPECT_TRUE(WasSignalled(Request.Event));
  const LinkFrame Sent = Link.TakeSent(EtherTypeIp4).at(0);
  EXPECT_EQ(Sent.Destination, Stranger);
  EXPECT_EQ(Sent.Source, Link.Address());
  Back.insert(Back.begin(), Front.begin(), Front.end());
  EXPECT_EQ(Sent.Payload, Back);

  Frame.Second = {1499, Back.data()};
  EXPECT_EQ(Child->Transmit(Child, &Request), EFI_INVALID_PARAMETER) << "the lengths do not add up";
  Frame.Data.DataLength = 1501;
  EXPECT_EQ(Child->Transmit(Child, &Request), EFI_INVALID_PARAMETER) << "too long for the link";
  EXPECT_FALSE(WasSignalled(Request.Event));
}

TEST_F(ManagedNetworkTest, StoppingAbortsTokensAndALentFrameStaysGood) {
  auto* Child = Client({.EnableUnicastReceive = true});
  Token Answered{NewEvent()};
  Token Pending{NewEvent()};
  EXPECT_OK(Child->Receive(Child, &Answered));
  EXPECT_OK(Child->Receive(Child, &Pending));
  EXPECT_EQ(Child->Receive(Child, &Pending), EFI_ACCESS_DENIED);
  Link.Inject(EtherTypeIp4, Bytes{7});
  PassMilliseconds(20);

  EXPECT_OK(Link.Disconnect());
  EXPECT_FALSE(HasProtocol<EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL>(Link.Handle()));
  EXPECT_TRUE(WasSignalled(Pending.Event));
  EXPECT_EQ(Pending.Status, EFI_ABORTED);
  EXPECT_EQ(*static_cast<UINT8*>(Answered.Packet.RxData->PacketData), 7);
  EXPECT_OK(gBS->SignalEvent(Answered.Packet.RxData->RecycleEvent));
}

// Frames are received into spares and used again once given back, so a kept one must not be among them.
TEST_F(ManagedNetworkTest, AKeptFrameStaysWholeWhileOthersComeAndGo) {
  auto* Kept = Client({.EnableUnicastReceive = true});
  auto* Other = Client({.EnableUnicastReceive = true});
  Token Held{NewEvent()};
  EXPECT_OK(Kept->Receive(Kept, &Held));
  Link.Inject(EtherTypeIp4, Bytes{7, 7, 7});
  PassMilliseconds(20);
  ASSERT_TRUE(WasSignalled(Held.Event));
  const EFI_MANAGED_NETWORK_RECEIVE_DATA& Frame = *Held.Packet.RxData;
  EXPECT_EQ(Drain(Other), Bytes{7});

  for (UINT8 Mark = 1; Mark <= 40; ++Mark) {
    Link.Inject(EtherTypeIp4, Bytes{Mark, Mark, Mark});
    PassMilliseconds(20);
    EXPECT_EQ(Drain(Other), Bytes{Mark});
    EXPECT_EQ(Drain(Kept), Bytes{Mark});
  }
  EXPECT_EQ(Frame.DataLength, 3U);
  EXPECT_EQ(Bytes(static_cast<UINT8*>(Frame.PacketData), static_cast<UINT8*>(Frame.PacketData) + 3),
            (Bytes{7, 7, 7}));
  EXPECT_OK(gBS->SignalEvent(Frame.RecycleEvent));
}

#if __has_feature(address_sanitizer)

// It is kept for the frames to come, and a client that reads on is caught.
TEST_F(ManagedNetworkTest, AFrameGivenBackCannotBeRead) {
  auto* Child = Client({.EnableUnicastReceive = true});
  Token Answered{NewEvent()};
  EXPECT_OK(Child->Receive(Child, &Answered));
  Link.Inject(EtherTypeIp4, Bytes{7});
  PassMilliseconds(20);
  ASSERT_TRUE(WasSignalled(Answered.Event));
  const EFI_MANAGED_NETWORK_RECEIVE_DATA* Frame = Answered.Packet.RxData;
  const void* Payload = Frame->PacketData;
  EXPECT_OK(gBS->SignalEvent(Frame->RecycleEvent));
  PassMilliseconds(1000);
  EXPECT_TRUE(__asan_address_is_poisoned(Payload));
  EXPECT_TRUE(__asan_address_is_poisoned(&Frame->DataLength));
  Link.Inject(EtherTypeIp4, Bytes{8});
  PassMilliseconds(20);
  EXPECT_EQ(Drain(Child), Bytes{8});
}

#endif

TEST_F(ManagedNetworkTest, AStartWithoutMemoryLeavesNothingBehind) {
  ForEachFault(
      Fault::Allocation, [&] { EXPECT_OK(Link.Disconnect()); }, [&] { Ignore(Link.Connect()); },
      [&] {
        EXPECT_EQ(HasProtocol<EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL>(Link.Handle()), !FaultFired());
        ExpectNoLeaks();
      });
}

TEST_F(MachineTest, DeferredCallsRunOnceByPriorityAndNeverBelowTheCaller) {
  auto* Calls = Must(LocateProtocol<DEFERRED_CALL_PROTOCOL>());
  static std::string Ran;
  const auto Queue = [&](EFI_TPL Level, const char* Name) {
    const auto Note = [](void* Text) { Ran += static_cast<char*>(Text) + std::to_string(QueryCurrentTpl()); };
    EXPECT_OK(Calls->QueueDpc(Calls, Level, Note, const_cast<char*>(Name)));
  };
  Ran.clear();
  Queue(TPL_APPLICATION, "a");
  Queue(TPL_CALLBACK, "b");
  Queue(TPL_NOTIFY, "c");
  Queue(TPL_CALLBACK, "d");
  {
    const RaisedTpl Raised(TPL_CALLBACK);
    EXPECT_OK(Calls->DispatchDpc(Calls));
    EXPECT_EQ(Ran, "c16b8d8");
  }
  EXPECT_OK(Calls->DispatchDpc(Calls));
  EXPECT_EQ(Calls->DispatchDpc(Calls), EFI_NOT_FOUND);
  EXPECT_EQ(Ran, "c16b8d8a4");
}

}  // namespace
