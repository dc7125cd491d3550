// A child of the DHCPv4 service: it takes the first offer, and never renews the lease.
#include "net/ip4_address.h"
#include "net/random.h"
#include "services/common/unsupported.h"
#include "services/network/children.h"
#include "services/network/dhcp_message.h"

namespace services {
namespace {

// How many seconds to wait after each try. Refusals and declined leases count too, so that an exchange
// always ends.
constexpr std::array<UINT8, 5> WaitsAfterTries{2, 4, 8, 16, 32};
constexpr UINTN MostRefusals = 3;

// RFC 2131 has a client that declines a lease wait this long before it discovers again.
constexpr UINT64 SecondsAfterDecline = 10;

// Start listens this long before it leaves the exchange to the background, so that with a server nearby
// the next line of a script already has its address.
constexpr UINTN HeadStartPolls = 200;
constexpr UINTN HeadStartPollMicroseconds = 250;

UINT32 AddressOf(const DhcpReply& Reply) { return ToHostOrder(Reply.Packet()->Header.YourAddr); }

UINT32 SubnetMaskOf(const DhcpReply& Reply) {
  const auto Offered =
      Reply.Option<EFI_IPv4_ADDRESS>(DhcpOptionCode::SubnetMask).value_or(EFI_IPv4_ADDRESS{});
  return NetIp4LeaseMask(AddressOf(Reply), ToHostOrder(Offered));
}

bool IsLeasable(const DhcpReply& Reply) { return NetIp4IsLeasable(AddressOf(Reply), SubnetMaskOf(Reply)); }

class Dhcp4 final : public Child, Listener {
public:
  explicit Dhcp4(Link& Wire) : mLink(Wire) {}
  ~Dhcp4() override { mLink.StopListening(*this); }

  EFI_DHCP4_PROTOCOL Protocol{Serve<&Dhcp4::GetModeData>,
                              Serve<&Dhcp4::Configure>,
                              Serve<&Dhcp4::Start>,
                              Unsupported,
                              Unsupported,
                              Serve<&Dhcp4::Stop>,
                              Unsupported,
                              Unsupported,
                              Serve<&Dhcp4::Parse>};

private:
  bool IsExchanging() const { return mState == Dhcp4Selecting || mState == Dhcp4Requesting; }

  EFI_STATUS GetModeData(EFI_DHCP4_MODE_DATA* Mode) {
    if (Mode == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    *Mode = {.State = mState, .ClientMacAddress = ToMacAddress(mLink.Address())};
    if (mState == Dhcp4Bound) {
      Mode->ClientAddress = mReply.Packet()->Header.YourAddr;
      Mode->ServerAddress =
          mReply.Option<EFI_IPv4_ADDRESS>(DhcpOptionCode::ServerId).value_or(EFI_IPv4_ADDRESS{});
      Mode->RouterAddress =
          mReply.FirstOf<EFI_IPv4_ADDRESS>(DhcpOptionCode::Router).value_or(EFI_IPv4_ADDRESS{});
      Mode->SubnetMask = ToIp4Address(SubnetMaskOf(mReply));
      Mode->LeaseTime = std::byteswap(mReply.Option<UINT32>(DhcpOptionCode::LeaseTime).value_or(0));
      Mode->ReplyPacket = mReply.Packet();
    }
    return EFI_SUCCESS;
  }

  EFI_STATUS Configure(const EFI_DHCP4_CONFIG_DATA* Config) {
    if (IsExchanging()) {
      return EFI_ACCESS_DENIED;
    }
    if (Config == nullptr) {
      return Stop();
    }
    if (Config->OptionCount != 0 && Config->OptionList == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    if (Config->DiscoverTryCount != 0 || Config->RequestTryCount != 0 || Config->Dhcp4Callback != nullptr ||
        Config->ClientAddress != EFI_IPv4_ADDRESS{}) {
      return EFI_UNSUPPORTED;
    }
    Buffer Options;
    for (const EFI_DHCP4_PACKET_OPTION* Option : std::span(Config->OptionList, Config->OptionCount)) {
      TRY(Options.AppendAll(BytesOfOption(*Option)));
    }
    mOptions = std::move(Options);
    mState = mState == Dhcp4Stopped ? Dhcp4Init : mState;
    return EFI_SUCCESS;
  }

  EFI_STATUS Start(EFI_EVENT Completion) {
    if (mState != Dhcp4Init) {
      return mState == Dhcp4Stopped ? EFI_NOT_STARTED : EFI_ALREADY_STARTED;
    }
    if (Completion == nullptr) {
      return EFI_UNSUPPORTED;
    }
    TRY(mLink.Listen(*this));
    mCompletion = Completion;
    mRefusals = 0;
    Discover();
    for (UINTN Polls = 0; Polls < HeadStartPolls && IsExchanging(); ++Polls) {
      if (IsError(mLink.Hear())) {
        Ignore(gBS->Stall(HeadStartPollMicroseconds));
      }
    }
    return EFI_SUCCESS;
  }

  EFI_STATUS Stop() {
    mLink.StopListening(*this);
    mState = Dhcp4Stopped;
    mReply = {};
    return EFI_SUCCESS;
  }

  EFI_STATUS Parse(EFI_DHCP4_PACKET* Packet, UINT32* Count, EFI_DHCP4_PACKET_OPTION** Found) {
    if (Packet == nullptr || Count == nullptr || (*Count != 0 && Found == nullptr)) {
      return EFI_INVALID_PARAMETER;
    }
    const auto Options = TRY(DhcpOptionsOf(*Packet));
    if (std::exchange(*Count, static_cast<UINT32>(Options.size())) < Options.size()) {
      return EFI_BUFFER_TOO_SMALL;
    }
    std::ranges::copy(Options, Found);
    return EFI_SUCCESS;
  }

  void OnFrame(const EthernetHeader& Header, ByteSpan Payload) override {
    if (!IsExchanging() || Header.Type != EtherTypeIp4) {
      return;
    }
    Result<DhcpReply> Reply = DhcpReply::Parse(Payload);
    if (Reply && Reply->Packet()->Header.Xid == mXid &&
        LoadUnaligned<EthernetAddress>(&Reply->Packet()->Header.ClientHwAddr) == mLink.Address()) {
      OnReply(std::move(*Reply));
    }
  }

  // An offer of an address that no host may have is passed over, as if it had not come; an acknowledgement
  // of one is declined (RFC 2131's DHCPDECLINE).
  void OnReply(DhcpReply Reply) {
    const auto Type = Reply.Option<DhcpMessageType>(DhcpOptionCode::MessageType);
    const auto Server = Reply.Option<UINT32>(DhcpOptionCode::ServerId);
    if (mState == Dhcp4Selecting) {
      if (Type == DhcpMessageType::Offer && Server && IsLeasable(Reply)) {
        mReply = std::move(Reply);
        Enter(Dhcp4Requesting);
      }
    } else if (Server != mReply.Option<UINT32>(DhcpOptionCode::ServerId)) {
      return;
    } else if (Type == DhcpMessageType::Ack && IsLeasable(Reply)) {
      mReply = std::move(Reply);
      Finish(Dhcp4Bound);
    } else if (Type == DhcpMessageType::Ack && AddressOf(Reply) != 0) {
      Send(DhcpMessageType::Decline, &Reply, {});
      Refused(Seconds(SecondsAfterDecline));
    } else if (Type == DhcpMessageType::Nak) {
      Refused(0);
    }
  }

  // Discovers again after the wait, unless the servers have refused too often.
  void Refused(UINT64 Wait) {
    if (++mRefusals == MostRefusals) {
      Finish(Dhcp4Init);
    } else if (Wait == 0) {
      Discover();
    } else {
      mXid = NewXid();
      mState = Dhcp4Selecting;
      mTries = 0;
      mTicksLeft = Wait / TickPeriod;
    }
  }

  void OnTick() override {
    if (!IsExchanging() || --mTicksLeft != 0) {
      return;
    }
    if (mTries < WaitsAfterTries.size()) {
      Try();
    } else {
      Finish(Dhcp4Init);
    }
  }

  UINT32 NewXid() const { return NetRandomSeed() ^ LoadUnaligned32(&mLink.Address()[2]); }

  void Discover() {
    mXid = NewXid();
    Enter(Dhcp4Selecting);
  }

  void Enter(EFI_DHCP4_STATE State) {
    mState = State;
    mTries = 0;
    Try();
  }

  void Try() {
    mTicksLeft = Seconds(WaitsAfterTries[mTries++]) / TickPeriod;
    if (mState == Dhcp4Requesting) {
      Send(DhcpMessageType::Request, &mReply, mOptions);
    } else {
      Send(DhcpMessageType::Discover, nullptr, mOptions);
    }
  }

  // A message that cannot be built or sent is as good as lost.
  void Send(DhcpMessageType Type, const DhcpReply* Answer, ByteSpan Options) {
    if (const Result<Buffer> Datagram = BuildDhcpDatagram(Type, mXid, mLink.Address(), Answer, Options)) {
      Ignore(mLink.Send(EthernetBroadcast, EtherTypeIp4, *Datagram));
    }
  }

  void Finish(EFI_DHCP4_STATE State) {
    mState = State;
    Ignore(gBS->SignalEvent(mCompletion));
  }

  Link& mLink;
  EFI_DHCP4_STATE mState = Dhcp4Stopped;
  Buffer mOptions;
  EFI_EVENT mCompletion = nullptr;
  UINT32 mXid = 0;
  UINTN mTries = 0;
  UINTN mRefusals = 0;
  UINT64 mTicksLeft = 0;
  DhcpReply mReply;  // the offer, and then the lease
};

}  // namespace

constexpr ChildKind Dhcp4Children = ChildKind::Of<EFI_DHCP4_SERVICE_BINDING_PROTOCOL, Dhcp4>();

}  // namespace services
