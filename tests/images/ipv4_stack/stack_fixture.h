// The driver on a scripted link, and clients of it.
#pragma once

#include <list>

#include "base/event.h"
#include "base/protocol.h"
#include "base/text_view.h"
#include "net/netbuf.h"
#include "net/service_child.h"
#include "uefi/deferred_call.h"
#include "uefi/ip4_config2.h"
#include "wire.h"

inline constexpr EFI_IP4_CONFIG_DATA OnDefault{
    .DefaultProtocol = Udp, .UseDefaultAddress = true, .TimeToLive = 64};

inline EFI_IP4_CONFIG_DATA Static(Ip Address = Own, Ip Mask = Mask24) {
  return {.DefaultProtocol = Udp, .StationAddress = Address, .SubnetMask = Mask, .TimeToLive = 64};
}

// `With(Static(), &EFI_IP4_CONFIG_DATA::RawData)`
template <typename T>
EFI_IP4_CONFIG_DATA With(EFI_IP4_CONFIG_DATA Config, T EFI_IP4_CONFIG_DATA::* Setting,
                         std::type_identity_t<T> Value = 1) {
  Config.*Setting = Value;
  return Config;
}

// Like a real client's, its completion is handled in a deferred call.
class Token : public EFI_IP4_COMPLETION_TOKEN {
public:
  Token() : EFI_IP4_COMPLETION_TOKEN{}, mEvent(Must(::Event::Calling<&Token::OnSignal>(*this, TPL_NOTIFY))) {
    Event = mEvent.Handle();
  }

  // Nothing, until it has been signalled.
  std::optional<EFI_STATUS> Outcome() const { return Signals == 0 ? std::nullopt : std::optional(Status); }

  int Signals = 0;
  std::function<void()> OnDone;

private:
  void OnSignal() {
    ++Signals;
    if (OnDone) {
      auto* Calls = Must(LocateProtocol<DEFERRED_CALL_PROTOCOL>());
      EXPECT_OK(Calls->QueueDpc(
          Calls, TPL_CALLBACK, [](void* Self) { static_cast<Token*>(Self)->OnDone(); }, this));
    }
  }

  ::Event mEvent;
};

// The data goes out in three fragments, if it is long enough.
struct TxToken : Token {
  TxToken(Ip Destination, Bytes Payload) : Data(std::move(Payload)) {
    const UINT32 Size = static_cast<UINT32>(Data.size());
    Tx = {.DestinationAddress = Destination, .TotalDataLength = Size, .FragmentCount = 1};
    Tx.FragmentTable[0] = {Size, Data.data()};
    if (Size > 100) {
      Tx.FragmentCount = 3;
      Tx.FragmentTable[0].FragmentLength = 61;
      MoreFragments = {{{Size - 100, &Data[61]}, {39, &Data[Size - 39]}}};
    }
    Packet.TxData = &Tx;
  }

  void SetOptions(const Bytes& Given) {
    Options = Given;
    Tx.OptionsLength = static_cast<UINT32>(Options.size());
    Tx.OptionsBuffer = Options.data();
  }

  Bytes Data;
  Bytes Options;
  EFI_IP4_TRANSMIT_DATA Tx;
  std::array<NetworkFragment, 2> MoreFragments;
};

struct Delivery {
  EFI_STATUS Status;
  Bytes Header;
  Bytes Data;
};

class Client {
public:
  explicit Client(EFI_HANDLE Nic)
      : Child(Must(ServiceChild::Create(Nic, EFI_IP4_SERVICE_BINDING_PROTOCOL_GUID))),
        Ip4(Must(ProtocolOn<EFI_IP4_PROTOCOL>(Child.Handle()))) {}
  ~Client() { Ignore(Child.Destroy()); }

  EFI_STATUS Configure(const EFI_IP4_CONFIG_DATA& Config) { return Ip4->Configure(Ip4, &Config); }
  EFI_STATUS Reset() { return Ip4->Configure(Ip4, nullptr); }
  EFI_STATUS Join(Ip Group) { return Ip4->Groups(Ip4, true, &Group); }
  EFI_STATUS Leave(Ip Group) { return Ip4->Groups(Ip4, false, &Group); }
  EFI_STATUS AddRoute(Ip Subnet, Ip Mask, Ip Gateway) {
    return Ip4->Routes(Ip4, false, &Subnet, &Mask, &Gateway);
  }
  EFI_STATUS DeleteRoute(Ip Subnet, Ip Mask, Ip Gateway) {
    return Ip4->Routes(Ip4, true, &Subnet, &Mask, &Gateway);
  }
  EFI_STATUS Cancel(Token* Which = nullptr) { return Ip4->Cancel(Ip4, Which); }
  EFI_STATUS Transmit(Token& Request) { return Ip4->Transmit(Ip4, &Request); }

  TxToken& Prepare(Ip Destination, Bytes Data = {1, 2, 3}) {
    return mTransmits.emplace_back(Destination, Data);
  }
  EFI_STATUS Send(Ip Destination, Bytes Data = {1, 2, 3}) { return Transmit(Prepare(Destination, Data)); }
  TxToken& LastSent() { return mTransmits.back(); }

  Token& Listen() {
    EXPECT_OK(Ip4->Receive(Ip4, &mReceives.emplace_back()));
    return mReceives.back();
  }

  // Takes and recycles everything that is queued.
  std::vector<Delivery> Drain() {
    std::vector<Delivery> Taken;
    for (;;) {
      Token& Next = Listen();
      if (!Next.Outcome()) {
        Ignore(Cancel(&Next));
        return Taken;
      }
      const EFI_IP4_RECEIVE_DATA& Rx = *Next.Packet.RxData;
      Taken.push_back({Next.Status,
                       Bytes() + BytesAt(Rx.Header, Rx.Header ? sizeof(*Rx.Header) : 0) +
                           BytesAt(Rx.Options, Rx.OptionsLength),
                       DataOf(Rx)});
      EXPECT_EQ(Taken.back().Header.size(), Rx.HeaderLength);
      EXPECT_OK(gBS->SignalEvent(Rx.RecycleSignal));
    }
  }

  std::vector<Bytes> DrainData() {
    std::vector<Bytes> Taken;
    std::ranges::transform(Drain(), std::back_inserter(Taken), &Delivery::Data);
    return Taken;
  }

  static Bytes DataOf(const EFI_IP4_RECEIVE_DATA& Rx) {
    Bytes Data;
    for (const NetworkFragment& Fragment : FragmentTableOf(Rx)) {
      Data = std::move(Data) + FragmentBytes(Fragment);
    }
    EXPECT_EQ(Data.size(), Rx.DataLength);
    return Data;
  }

  EFI_IP4_MODE_DATA Mode() {
    EFI_IP4_MODE_DATA Data;
    EXPECT_OK(Ip4->GetModeData(Ip4, &Data, nullptr, nullptr));
    return Data;
  }

  ServiceChild Child;
  EFI_IP4_PROTOCOL* Ip4;

private:
  std::list<TxToken> mTransmits;
  std::list<Token> mReceives;
};

// Every test ends by unloading the driver with whatever is pending, and nothing may be left of it.
class StackTest : public MachineTest {
protected:
  static constexpr std::u16string_view VariableName = u"525400123456";

  void SetUp() override { Boot(); }

  void TearDown() override {
    StopFailing();
    if (Driver != nullptr) {
      EXPECT_OK(gBS->UnloadImage(Driver));
    }
    mClients.clear();
    PassMilliseconds(2000);
    ExpectNoLeaks();
  }

  void LoadDriver() {
    Link = &Machine().Attach<ScriptedLink>();
    Driver = Load("Ipv4Stack");
    ASSERT_OK(gBS->StartImage(Driver, nullptr, nullptr));
  }

  void Boot() {
    LoadDriver();
    ASSERT_OK(Link->Connect());
  }

  void Restart() {
    mClients.clear();
    Reboot();
    Boot();
  }

  Client& NewClient() { return mClients.emplace_back(Link->Handle()); }
  Client& NewClient(const EFI_IP4_CONFIG_DATA& Config) {
    EXPECT_OK(NewClient().Configure(Config));
    return mClients.back();
  }

  // Long enough for the link to be polled a few times.
  void Flow() { PassMilliseconds(40); }

  void Inject(const Bytes& Wire, std::optional<host::MacAddress> To = {}) {
    Link->Inject(EtherTypeIp4, Wire, To);
    Flow();
  }
  void Inject(const Datagram& Given, std::optional<host::MacAddress> To = {}) { Inject(Given.Wire(), To); }

  std::vector<SentDatagram> TakeSent() {
    Flow();
    std::vector<SentDatagram> Sent;
    for (const LinkFrame& Frame : Link->TakeSent(EtherTypeIp4)) {
      Sent.push_back({Datagram::Parse(Frame.Payload), Frame.Destination});
    }
    return Sent;
  }

  SentDatagram TakeOne() {
    const std::vector<SentDatagram> Sent = TakeSent();
    EXPECT_EQ(Sent.size(), 1);
    return Sent.at(0);
  }

  // The neighbour to which a datagram for Destination is handed.
  Result<Ip> NextHop(Client& Sender, Ip Destination) {
    TRY(Sender.Send(Destination));
    return LoadUnaligned<Ip>(&TakeOne().NextHop[2]);
  }

  // The configuration protocol

  EFI_IP4_CONFIG2_PROTOCOL* Config() { return Must(ProtocolOn<EFI_IP4_CONFIG2_PROTOCOL>(Link->Handle())); }

  EFI_STATUS Set(EFI_IP4_CONFIG2_DATA_TYPE Type, ByteSpan Data) {
    return Config()->SetData(Config(), Type, Data.size(), Data.empty() ? BytesOf(Own).data() : Data.data());
  }
  EFI_STATUS SetPolicy(UINT32 Policy) { return Set(Ip4Config2DataTypePolicy, BytesOf(Policy)); }
  EFI_STATUS SetAddress(Ip Address = Own, Ip Mask = Mask24) {
    return Set(Ip4Config2DataTypeManualAddress, BytesOf(std::array{Address, Mask}));
  }
  EFI_STATUS SetGateways(const std::vector<Ip>& List) {
    return Set(Ip4Config2DataTypeGateway, BytesOf(List));
  }
  EFI_STATUS SetDns(const std::vector<Ip>& List) { return Set(Ip4Config2DataTypeDnsServer, BytesOf(List)); }

  template <typename T = Ip>
  Result<std::vector<T>> Get(EFI_IP4_CONFIG2_DATA_TYPE Type) {
    UINTN Size = 0;
    if (const EFI_STATUS Status = Config()->GetData(Config(), Type, &Size, nullptr);
        Status != EFI_BUFFER_TOO_SMALL) {
      return Failure(Status);
    }
    std::vector<T> Data(Size / sizeof(T));
    TRY(Config()->GetData(Config(), Type, &Size, Data.data()));
    return Data;
  }
  UINT32 Policy() { return Must(Get<UINT32>(Ip4Config2DataTypePolicy)).at(0); }

  // Its routes are valid until the next call.
  EFI_IP4_CONFIG2_INTERFACE_INFO Info() {
    mInfo = Must(Get<UINT8>(Ip4Config2DataTypeInterfaceInfo));
    return *reinterpret_cast<const EFI_IP4_CONFIG2_INTERFACE_INFO*>(mInfo.data());
  }

  using Routes = std::vector<EFI_IP4_ROUTE_TABLE>;
  Routes DefaultRoutes() {
    const EFI_IP4_CONFIG2_INTERFACE_INFO Now = Info();
    return {Now.RouteTable, Now.RouteTable + Now.RouteTableSize};
  }

  Bytes Stored() { return VariableData(VariableName, EFI_IP4_CONFIG2_PROTOCOL::Guid).value_or(Bytes()); }

  ScriptedLink* Link = nullptr;
  EFI_HANDLE Driver = nullptr;

private:
  std::list<Client> mClients;
  Bytes mInfo;
};
