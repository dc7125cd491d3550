// A child of the DHCPv4 service: it takes the first offer, and never renews the lease.
#include "net/random.h"
#include "services/common/unsupported.h"
#include "services/network/children.h"
#include "services/network/dhcp_message.h"

namespace services {
namespace {

// How many seconds to wait after each try. Refusals count too, so that an exchange always ends.
constexpr std::array<UINT8, 5> WaitsAfterTries{2, 4, 8, 16, 32};
constexpr UINTN MostRefusals = 3;

// Start listens this long before it leaves the exchange to the background, so that with a server nearby
// the next line of a script already has its address.
constexpr UINTN HeadStartPolls = 200;
constexpr UINTN HeadStartPollMicroseconds = 250;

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
      const auto Address = [this](DhcpOptionCode Code) {
        return mReply.Option<EFI_IPv4_ADDRESS>(Code).value_or(EFI_IPv4_ADDRESS{});
      };
      Mode->ClientAddress = mReply.Packet()->Header.YourAddr;
      Mode->ServerAddress = Address(DhcpOptionCode::ServerId);
      Mode->RouterAddress = Address(DhcpOptionCode::Router);
      Mode->SubnetMask = Address(DhcpOptionCode::SubnetMask);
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

  void OnReply(DhcpReply Reply) {
    const auto Type = Reply.Option<DhcpMessageType>(DhcpOptionCode::MessageType);
    const auto Server = Reply.Option<UINT32>(DhcpOptionCode::ServerId);
    const bool HasAddress = Reply.Packet()->Header.YourAddr != EFI_IPv4_ADDRESS{};
    if (mState == Dhcp4Selecting) {
      if (Type == DhcpMessageType::Offer && Server && HasAddress) {
        mReply = std::move(Reply);
        Enter(Dhcp4Requesting);
      }
    } else if (Server != mReply.Option<UINT32>(DhcpOptionCode::ServerId)) {
      return;
    } else if (Type == DhcpMessageType::Ack && HasAddress) {
      mReply = std::move(Reply);
      Finish(Dhcp4Bound);
    } else if (Type == DhcpMessageType::Nak && ++mRefusals < MostRefusals) {
      Discover();
    } else if (Type == DhcpMessageType::Nak) {
      Finish(Dhcp4Init);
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

  void Discover() {
    mXid = NetRandomSeed() ^ LoadUnaligned32(&mLink.Address()[2]);
    Enter(Dhcp4Selecting);
  }

  void Enter(EFI_DHCP4_STATE State) {
    mState = State;
    mTries = 0;
    Try();
  }

  // A message that cannot be built or sent is as good as lost.
  void Try() {
    mTicksLeft = Seconds(WaitsAfterTries[mTries++]) / TickPeriod;
    const DhcpReply* Offer = mState == Dhcp4Requesting ? &mReply : nullptr;
    if (const Result<Buffer> Datagram = BuildDhcpDatagram(mXid, mLink.Address(), Offer, mOptions)) {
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
