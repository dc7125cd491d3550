// The network: what reaches the IPv4 driver from the cable, from its variable and from a form browser, what
// its reassembly table holds at its bounds, and what a TFTP server answers the tftp command.
#include "base/byte_reader.h"
#include "fuzz/shell_trial.h"
#include "images/shell/commands/network/tftp_server.h"
#include "ipv4_stack/packet_record.h"
#include "ipv4_stack/reassembly.h"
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

// The input is pieces of four datagrams, three bytes each: a byte of flags, the piece's offset in units of 8
// and its length. Byte N of every datagram is N, whichever piece brings it, so a datagram that comes out
// whole can be checked. The bounds are small, so that inputs meet them often.
struct Ipv4Reassembly : MachineTest {
  static constexpr Ip4ReassemblyBounds Small{.Entries = 3, .HeldBytes = 1024, .PiecesPerEntry = 12};

  enum Flag : UINT8 {
    DatagramMask = 3,
    IsLast = 4,
    OtherProtocol = 8,  // the same identification, but another datagram
    ThenAge = 16,       // a tick of the service timer after it
  };

  ~Ipv4Reassembly() override { gPacketRecords.Clear(); }

  void Feed(ByteSpan Input) {
    Ip4ReassemblyTable Table(Small);
    for (ByteReader Reader(Input); const auto Piece = Reader.Read<std::array<UINT8, 3>>();) {
      const auto [Flags, Offset, Size] = *Piece;
      const Result<Ip4Datagram> Whole = Ip4ReassembleFragment(Table, Made(Flags, Offset, Size));
      if (Whole) {
        ExpectCounting(Whole->Packet);
      }
      if ((Flags & ThenAge) != 0) {
        Ip4AgeReassemblyTable(Table);
      }
      ExpectAccounted(Table);
    }
    Ip4EmptyReassemblyTable(Table);
    EXPECT_EQ(Table.HeldBytes, 0);
    gPacketRecords.Clear();
    ExpectNoLeaks();
  }

  // As the header check leaves it: a piece before the last carries a multiple of 8 bytes, and some.
  static Ip4Datagram Made(UINT8 Flags, UINT8 Offset, UINT8 Size) {
    const bool Last = (Flags & IsLast) != 0;
    const UINT32 Start = UINT32{Offset} * Ip4FragmentUnit;
    const UINT32 Length = Last ? Size : std::max<UINT32>(Size / Ip4FragmentUnit, 1) * Ip4FragmentUnit;
    Ip4Datagram Piece{.Head = {.Id = static_cast<UINT16>(Flags & DatagramMask),
                               .Fragment = static_cast<UINT16>(Offset | (Last ? 0 : Ip4MoreFragments)),
                               .Protocol = static_cast<UINT8>((Flags & OtherProtocol) != 0 ? 6 : 17),
                               .Src = 0x0A000002,
                               .Dst = 0x0A00000F}};
    if (Length != 0) {
      Piece.Packet = Must(NetbufAlloc(Length));
      const MutableByteSpan Bytes = FragmentBytes(Piece.Packet.Blocks()[0]);
      for (UINT32 At = 0; At < Length; ++At) {
        Bytes[At] = static_cast<UINT8>(Start + At);
      }
    }
    return Piece;
  }

  static void ExpectCounting(const NBUF& Packet) {
    Bytes Data(Packet.TotalSize());
    NetbufCopy(Packet, 0, Data);
    for (UINTN At = 0; At < Data.size(); ++At) {
      ASSERT_EQ(Data[At], static_cast<UINT8>(At)) << "byte " << At << " of " << Data.size();
    }
  }

  static void ExpectAccounted(Ip4ReassemblyTable& Table) {
    UINTN Count = 0;
    UINTN Cost = 0;
    for (const IP4_REASSEMBLY_ENTRY& Entry : Table.ByAge) {
      ++Count;
      Cost += Entry.Cost();
      EXPECT_LE(Entry.Fragments.size(), Small.PiecesPerEntry);
    }
    EXPECT_EQ(Table.EntryCount, Count);
    EXPECT_LE(Count, Small.Entries);
    EXPECT_EQ(Table.HeldBytes, Cost);
  }
};

// The input is the server's packets, each after a byte of size. Each request and each acknowledgement
// that the tftp command sends is answered with the next, whatever it is: an option acknowledgement, data or
// an error, in any order. Once they have all gone the server is silent.
struct TftpServerAnswers : ShellTrial {
  void Prepare() {
    EXPECT_OK(RunImage("Ipv4Stack"));
    EXPECT_OK(Link.Connect());
    StartAtPrompt();
    Type("ifconfig -s eth0 static 10.0.2.15 255.255.255.0 10.0.2.2{Enter}");
    Server.Answer = [this](const std::string&) {
      if (mNext < mAnswers.size()) {
        Server.Send(mAnswers[mNext++]);
      }
    };
  }

  void Feed(ByteSpan Input) {
    for (ByteReader Reader(Input); const auto Size = Reader.Read<UINT8>();) {
      const ByteSpan Packet = Must(Reader.Take(std::min<UINTN>(*Size, Reader.Remaining())));
      mAnswers.emplace_back(Packet.begin(), Packet.end());
    }
    Type("tftp -t 1 -c 1 -s 16 10.0.2.2 f{Enter}");
    EXPECT_TRUE(IsRunning());
  }

  ScriptedLink& Link = Machine().Attach<ScriptedLink>();
  TftpServer Server{Link};

private:
  std::vector<std::string> mAnswers;
  UINTN mNext = 0;
};

}  // namespace

Feeder FuzzIpv4Reassembly() { return OnOneMachine<Ipv4Reassembly>(); }
Feeder FuzzTftpServer() { return OnCopiesOfOneMachine<TftpServerAnswers>(); }
Feeder FuzzIpv4Frames() { return OnFreshMachines<Ipv4Frames>(); }
Feeder FuzzIpv4Variable() { return OnFreshMachines<Ipv4Variable>(); }
Feeder FuzzConfigString() { return OnFreshMachines<ConfigString>(); }
