// The IPv4 driver: what reaches it from the cable, from its variable and from a form browser.
#include "base/byte_reader.h"
#include "fuzz/trial.h"
#include "ipv4_stack/stack_fixture.h"
#include "uefi/hii.h"

namespace {

Bytes WithSum(Bytes Data, UINTN Offset) {
  Data[Offset] = Data[Offset + 1] = 0;
  return Summed(std::move(Data), Offset);
}

// Sets the total length, the header's checksum, and that of ICMP and IGMP.
Bytes Mended(Bytes Wire) {
  constexpr UINTN ShortestHeader = 20;
  constexpr UINTN LengthOffset = 2;
  constexpr UINTN ProtocolOffset = 9;
  constexpr UINTN HeaderSumOffset = 10;
  constexpr UINTN MessageSumOffset = 2;
  const UINTN HeaderSize = Wire.empty() ? 0 : (Wire[0] & 0x0F) * sizeof(UINT32);
  if (HeaderSize < ShortestHeader || HeaderSize > Wire.size()) {
    return Wire;
  }
  std::ranges::copy(BigEndian(Wire.size()), &Wire[LengthOffset]);
  Bytes Data = Slice(Wire, HeaderSize, Wire.size());
  if (Wire[ProtocolOffset] <= Igmp && Data.size() >= MessageSumOffset + sizeof(UINT16)) {
    Data = WithSum(Data, MessageSumOffset);
  }
  return WithSum(Slice(Wire, 0, HeaderSize), HeaderSumOffset) + Data;
}

// The input is datagrams, each after a byte of flags and a byte of size.
struct Ipv4Frames : StackTest {
  enum Flag : UINT8 {
    Unmended = 1,
    LinkBroadcast = 2,
    LinkMulticast = 4,
    Long = 8,  // a filler follows
    ThenDrain = 16,
    ThenWait = 32,
  };

  void Feed(ByteSpan Input) {
    using Config = EFI_IP4_CONFIG_DATA;
    const std::array Clients{
        &NewClient(With(With(Static(), &Config::AcceptIcmpErrors), &Config::AcceptBroadcast)),
        &NewClient(With(With(Static(), &Config::AcceptAnyProtocol), &Config::ReceiveTimeout, 500'000)),
        &NewClient(With(With(Static({10, 0, 3, 1}), &Config::AcceptPromiscuous), &Config::RawData))};
    EXPECT_OK(Clients[0]->Join({224, 0, 1, 1}));
    EXPECT_OK(Clients[0]->AddRoute({}, {}, Peer));
    EXPECT_OK(Clients[0]->Send(Far));

    for (ByteReader Reader(Input); const auto Head = Reader.Read<std::array<UINT8, 2>>();) {
      const auto [Flags, Size] = *Head;
      Deliver(Must(Reader.Take(std::min<UINTN>(Size, Reader.Remaining()))), Flags);
      if ((Flags & ThenDrain) != 0) {
        std::ranges::for_each(Clients, &Client::Drain);
      }
    }
    EXPECT_OK(Clients[0]->Send(Far));
    TakeSent();
  }

  void Deliver(ByteSpan Given, UINT8 Flags) {
    constexpr UINTN FillerSize = 1240;
    const Bytes Whole = Bytes() + Given + Bytes((Flags & Long) != 0 ? FillerSize : 0);
    std::optional<host::MacAddress> To;
    if ((Flags & LinkBroadcast) != 0) {
      To = ScriptedLink::Broadcast;
    } else if ((Flags & LinkMulticast) != 0) {
      To = {0x01, 0x00, 0x5E, 0x00, 0x01, 0x01};
    }
    Link->Inject(EtherTypeIp4, (Flags & Unmended) != 0 ? Whole : Mended(Whole), To);
    PassMilliseconds((Flags & ThenWait) != 0 ? 1000 : 10);
  }
};

EFI_HII_CONFIG_ACCESS_PROTOCOL* FormAccess() {
  return Must(LocateProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>());
}

void ExtractFromForm(const CHAR16* Request) {
  const CHAR16* Progress = nullptr;
  CHAR16* Results = nullptr;
  if (!IsError(FormAccess()->ExtractConfig(FormAccess(), Request, &Progress, &Results))) {
    EXPECT_OK(gBS->FreePool(Results));
  }
}

// The input is the variable, less its checksum.
struct Ipv4Variable : StackTest {
  void SetUp() override { LoadDriver(); }

  void Feed(ByteSpan Input) {
    PutVariable(VariableName, EFI_IP4_CONFIG2_PROTOCOL::Guid, Summed(Bytes(sizeof(UINT16)) + Input, 0),
                EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS);
    ASSERT_OK(Link->Connect());
    Client& User = NewClient();
    Ignore(User.Configure(OnDefault));
    Ignore(User.Send(Far));
    TakeSent();

    for (const auto Type : {Ip4Config2DataTypeInterfaceInfo, Ip4Config2DataTypeManualAddress,
                            Ip4Config2DataTypeGateway, Ip4Config2DataTypeDnsServer}) {
      Ignore(Get<UINT8>(Type));
    }
    ExtractFromForm(nullptr);
    Ignore(SetDns({Peer}));
    Ignore(SetGateways({Peer}));
    Ignore(SetPolicy(Ip4Config2PolicyStatic));
    Ignore(SetAddress());
  }
};

// The input is a request and a configuration at once, for the driver's form.
struct ConfigString : StackTest {
  void Feed(ByteSpan Input) {
    std::vector<CHAR16> Exact(Input.size() + 1);
    std::ranges::copy(Input, Exact.begin());
    ExtractFromForm(Exact.data());

    Type("{Enter}");  // for the pop-up that refuses a field
    const CHAR16* Progress = nullptr;
    Ignore(FormAccess()->RouteConfig(FormAccess(), Exact.data(), &Progress));
    EXPECT_TRUE(Progress >= &Exact.front() && Progress <= &Exact.back());
    ExtractFromForm(nullptr);
  }
};

}  // namespace

Feeder FuzzIpv4Frames() { return OnFreshMachines<Ipv4Frames>(); }
Feeder FuzzIpv4Variable() { return OnFreshMachines<Ipv4Variable>(); }
Feeder FuzzConfigString() { return OnFreshMachines<ConfigString>(); }
