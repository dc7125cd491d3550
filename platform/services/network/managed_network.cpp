// A child of the managed network: one client's filters, groups and queues.
#include "uefi/managed_network.h"

#include "net/ip4_address.h"
#include "net/netbuf.h"
#include "services/network/children.h"
#include "services/network/deferred_calls.h"
#include "services/network/received_frame.h"

namespace services {
namespace {

using Token = EFI_MANAGED_NETWORK_COMPLETION_TOKEN;

constexpr UINTN LongestQueue = 256;
constexpr UINT64 DefaultQueueTimeout = Seconds(10);
constexpr UINT64 Microsecond = 10;

void Complete(Token& Finished, EFI_STATUS Status) {
  Finished.Status = Status;
  Ignore(gBS->SignalEvent(Finished.Event));
}

bool IsWellFormed(const EFI_MANAGED_NETWORK_TRANSMIT_DATA& Data) {
  UINT64 Total = 0;
  for (const NetworkFragment& Piece : FragmentTableOf(Data)) {
    if (Piece.FragmentLength == 0 || Piece.FragmentBuffer == nullptr) {
      return false;
    }
    Total += Piece.FragmentLength;
  }
  const UINTN HeaderLength = Data.DestinationAddress == nullptr ? sizeof(EthernetHeader) : 0;
  return Total != 0 && Data.HeaderLength == HeaderLength && Total == Data.DataLength + HeaderLength;
}

class ManagedNetwork final : public Child, Listener {
public:
  explicit ManagedNetwork(Link& Wire) : mLink(Wire) {}
  ~ManagedNetwork() override { Reset(); }

  EFI_MANAGED_NETWORK_PROTOCOL Protocol{
      Serve<&ManagedNetwork::GetModeData>,  Serve<&ManagedNetwork::Configure>,
      Serve<&ManagedNetwork::McastIpToMac>, Serve<&ManagedNetwork::Groups>,
      Serve<&ManagedNetwork::Transmit>,     Serve<&ManagedNetwork::Receive>,
      Serve<&ManagedNetwork::Cancel>,       Serve<&ManagedNetwork::Poll>};

private:
  EFI_STATUS RequireConfigured() const { return IsListening() ? EFI_SUCCESS : EFI_NOT_STARTED; }

  EFI_STATUS GetModeData(EFI_MANAGED_NETWORK_CONFIG_DATA* Config, EFI_SIMPLE_NETWORK_MODE* Mode) {
    if (Config != nullptr) {
      *Config = mConfig;
    }
    if (Mode != nullptr) {
      mLink.ReadMode(*Mode);
    }
    return RequireConfigured();
  }

  EFI_STATUS Configure(const EFI_MANAGED_NETWORK_CONFIG_DATA* Config) {
    if (Config == nullptr) {
      Reset();
      RunDeferredCalls();
      return EFI_SUCCESS;
    }
    if (Config->EnableReceiveTimestamps) {
      return EFI_UNSUPPORTED;
    }
    const EFI_MANAGED_NETWORK_CONFIG_DATA Before = std::exchange(mConfig, *Config);
    const EFI_STATUS Status = mLink.Listen(*this);
    if (IsError(Status)) {
      mConfig = Before;
    } else if (Before.FlushQueuesOnReset) {
      DropQueue();
    }
    return Status;
  }

  EFI_STATUS McastIpToMac(BOOLEAN Ipv6, const EFI_IP_ADDRESS* Ip, EFI_MAC_ADDRESS* Mac) {
    if (Ipv6) {
      return EFI_UNSUPPORTED;
    }
    if (Ip == nullptr || Mac == nullptr || !NetIp4IsMulticast(ToHostOrder(Ip->v4))) {
      return EFI_INVALID_PARAMETER;
    }
    TRY(RequireConfigured());
    *Mac = Ip4GroupMacAddress(Ip->v4);
    return EFI_SUCCESS;
  }

  EFI_STATUS Groups(BOOLEAN Join, const EFI_MAC_ADDRESS* Address) {
    TRY(RequireConfigured());
    if (!mConfig.EnableMulticastReceive || (Join && Address == nullptr)) {
      return EFI_INVALID_PARAMETER;
    }
    Vector<EthernetAddress> Changed;
    if (Address != nullptr) {
      const EthernetAddress Group = ToEthernetAddress(*Address);
      if (!IsGroupAddress(Group)) {
        return EFI_INVALID_PARAMETER;
      }
      TRY(Changed.AppendAll(mGroups));
      const bool WasMember = Changed.EraseIf([&](const EthernetAddress& Next) { return Next == Group; }) != 0;
      if (WasMember == (Join != 0)) {
        return Join ? EFI_ALREADY_STARTED : EFI_NOT_FOUND;
      }
      TRY(Join ? Changed.Append(Group) : EFI_SUCCESS);
    }
    std::swap(mGroups, Changed);
    const EFI_STATUS Status = mLink.Listen(*this);
    if (IsError(Status)) {
      mGroups = std::move(Changed);
    }
    return Status;
  }

  // The token completes before this returns, so only receive tokens are ever pending.
  EFI_STATUS Transmit(Token* Request) {
    if (Request == nullptr || Request->Event == nullptr || Request->Packet.TxData == nullptr ||
        !IsWellFormed(*Request->Packet.TxData)) {
      return EFI_INVALID_PARAMETER;
    }
    TRY(RequireConfigured());
    const EFI_MANAGED_NETWORK_TRANSMIT_DATA& Data = *Request->Packet.TxData;
    if (Data.DestinationAddress == nullptr) {
      TRY(mLink.Send(nullptr, FragmentTableOf(Data)));
    } else {
      const EthernetHeader Header{
          ToEthernetAddress(*Data.DestinationAddress),
          Data.SourceAddress != nullptr ? ToEthernetAddress(*Data.SourceAddress) : mLink.Address(),
          Data.ProtocolType};
      TRY(mLink.Send(&Header, FragmentTableOf(Data)));
    }
    Complete(*Request, EFI_SUCCESS);
    RunDeferredCalls();
    return EFI_SUCCESS;
  }

  EFI_STATUS Receive(Token* Request) {
    if (Request == nullptr || Request->Event == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    TRY(RequireConfigured());
    if (FindIf(mTokens, [Request](const Token* Next) { return Next->Event == Request->Event; })) {
      return EFI_ACCESS_DENIED;
    }
    TRY(mTokens.Append(Request));
    // Its deferred call is left to the dispatch under way, or to the next. Dispatching here would nest once
    // for every queued frame.
    Deliver();
    return EFI_SUCCESS;
  }

  EFI_STATUS Cancel(Token* Request) {
    TRY(RequireConfigured());
    if (Request != nullptr && !Contains(mTokens, Request)) {
      return EFI_NOT_FOUND;
    }
    Abort(Request);
    RunDeferredCalls();
    return EFI_SUCCESS;
  }

  EFI_STATUS Poll() {
    TRY(RequireConfigured());
    return mLink.Poll();
  }

  Needs NeedsOfLink() const override {
    return {!mConfig.DisableBackgroundPolling, mConfig.EnablePromiscuousReceive != 0, mGroups};
  }

  // The destination is compared with the station's address once, for the filter and the frame's flag.
  void OnFrame(const EthernetHeader& Header, ByteSpan Payload) override {
    if (mConfig.ProtocolTypeFilter != 0 && mConfig.ProtocolTypeFilter != Header.Type) {
      return;
    }
    const bool IsOwn = !IsGroupAddress(Header.Destination) && Header.Destination == mLink.Address();
    if (!Accepts(Header.Destination, IsOwn)) {
      return;
    }
    if (const Result<ReceivedFrame*> Frame = mLink.FrameFor(Header, Payload)) {
      (*Frame)->Data.PromiscuousFlag = !IsGroupAddress(Header.Destination) && !IsOwn;
      mQueue.Append(**Frame);
      if (!Deliver() && mQueue.Count() > LongestQueue) {
        mQueue.TakeFirst()->Recycle();
      }
    }
  }

  void OnTick() override {
    const UINT64 Given = mConfig.ReceivedQueueTimeoutValue * Microsecond;
    for (ReceivedFrame& Frame : mQueue) {
      Frame.TimeQueued += TickPeriod;
      if (Frame.TimeQueued > (Given != 0 ? Given : DefaultQueueTimeout)) {
        mQueue.Remove(Frame);
        Frame.Recycle();
      }
    }
    ReceivedFrame::TakeBackGiven();
  }

  // IsOwn says whether Destination is the station's own address.
  bool Accepts(const EthernetAddress& Destination, bool IsOwn) const {
    if (mConfig.EnablePromiscuousReceive) {
      return true;
    }
    if (Destination == EthernetBroadcast) {
      return mConfig.EnableBroadcastReceive;
    }
    if (IsGroupAddress(Destination)) {
      return mConfig.EnableMulticastReceive && Contains(mGroups, Destination);
    }
    return mConfig.EnableUnicastReceive && IsOwn;
  }

  // Gives the oldest frame to the oldest token, if there are both.
  bool Deliver() {
    if (mTokens.empty() || mQueue.empty()) {
      return false;
    }
    Token& Waiting = *mTokens.Take(0);
    ReceivedFrame& Given = *mQueue.TakeFirst();
    Given.Lend();
    Waiting.Packet.RxData = &Given.Data;
    Complete(Waiting, EFI_SUCCESS);
    return true;
  }

  // One token, or all of them.
  void Abort(const Token* Only) {
    for (UINTN Index = 0; Index < mTokens.size();) {
      if (Only == nullptr || mTokens[Index] == Only) {
        Complete(*mTokens.Take(Index), EFI_ABORTED);
      } else {
        ++Index;
      }
    }
  }

  void DropQueue() {
    while (ReceivedFrame* Frame = mQueue.TakeFirst()) {
      Frame->Recycle();
    }
  }

  void Reset() {
    mLink.StopListening(*this);
    mConfig = {};
    mGroups = {};
    Abort(nullptr);
    DropQueue();
    ReceivedFrame::FreeSpares();
  }

  Link& mLink;
  EFI_MANAGED_NETWORK_CONFIG_DATA mConfig{};
  Vector<EthernetAddress> mGroups;
  Vector<Token*> mTokens;
  List<&ReceivedFrame::Node> mQueue;
};

}  // namespace

constexpr ChildKind ManagedNetworkChildren =
    ChildKind::Of<EFI_MANAGED_NETWORK_SERVICE_BINDING_PROTOCOL, ManagedNetwork>();

}  // namespace services
