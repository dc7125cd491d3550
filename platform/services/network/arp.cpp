// A child of the ARP service (RFC 826): it asks and answers for one IPv4 address.
#include "uefi/arp.h"

#include "base/byte_reader.h"
#include "base/function_ref.h"
#include "net/ip4_address.h"
#include "services/common/unsupported.h"
#include "services/network/children.h"
#include "services/network/deferred_calls.h"

namespace services {
namespace {

constexpr UINT64 DefaultEntryTimeOut = Seconds(400);
constexpr UINT32 DefaultRetryCount = 2;
constexpr UINT64 DefaultRetryTimeOut = Seconds(1);
constexpr UINTN LargestCache = 64;

constexpr UINT16 ArpRequest = 1;
constexpr UINT16 ArpReply = 2;

struct ArpFormat {
  BigEndian16 HardwareType = EthernetIfType;
  BigEndian16 ProtocolType = EtherTypeIp4;
  UINT8 HardwareLength = sizeof(EthernetAddress);
  UINT8 ProtocolLength = sizeof(EFI_IPv4_ADDRESS);
};

struct Station {
  EthernetAddress Hardware;
  EFI_IPv4_ADDRESS Ip;
};

struct ArpPacket {
  ArpFormat Format;
  BigEndian16 Operation;
  Station Sender;
  Station Target;
};
static_assert(sizeof(ArpPacket) == 28);

class Arp final : public Child, Listener {
public:
  explicit Arp(Link& Wire) : mLink(Wire) {}
  ~Arp() override { Reset(); }

  EFI_ARP_PROTOCOL Protocol{Serve<&Arp::Configure>, Unsupported,        Unsupported, Unsupported, Unsupported,
                            Serve<&Arp::Request>,   Serve<&Arp::Cancel>};

private:
  struct Neighbour {
    Station Addresses;
    UINT64 Expiry;
  };

  struct Question {
    EFI_IPv4_ADDRESS Ip;
    UINT32 RetriesLeft;
    UINT64 Due;
  };

  struct Waiter {
    EFI_IPv4_ADDRESS Ip;
    EFI_EVENT Resolved;
    void* Answer;
  };

  EFI_STATUS Configure(const EFI_ARP_CONFIG_DATA* Config) {
    if (Config == nullptr) {
      Reset();
      RunDeferredCalls();
      return EFI_SUCCESS;
    }
    if (Config->SwAddressType != EtherTypeIp4 || Config->SwAddressLength != sizeof(mIp) ||
        Config->StationAddress == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    const auto Ip = LoadUnaligned<EFI_IPv4_ADDRESS>(Config->StationAddress);
    if (IsListening() && Ip != mIp) {
      return EFI_ACCESS_DENIED;
    }
    mIp = Ip;
    mEntryTimeOut = Config->EntryTimeOut != 0 ? Config->EntryTimeOut : DefaultEntryTimeOut;
    mRetryCount = Config->RetryCount != 0 ? Config->RetryCount : DefaultRetryCount;
    mRetryTimeOut = Config->RetryTimeOut != 0 ? Config->RetryTimeOut : DefaultRetryTimeOut;
    return mLink.Listen(*this);
  }

  EFI_STATUS Request(const void* Target, EFI_EVENT Resolved, void* Answer) {
    if (Answer == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    if (!IsListening()) {
      return EFI_NOT_STARTED;
    }
    const auto Ip = Target != nullptr ? LoadUnaligned<EFI_IPv4_ADDRESS>(Target) : ToIp4Address(Ip4AllOnes);
    const std::optional<EthernetAddress> Known = LookUp(Ip);
    StoreUnaligned(Answer, Known.value_or(EthernetAddress{}));
    if (Known) {
      if (Resolved != nullptr) {
        Ignore(gBS->SignalEvent(Resolved));
      }
      return EFI_SUCCESS;
    }
    if (!FindIf(mQuestions, [Ip](const Question& Next) { return Next.Ip == Ip; })) {
      TRY(mQuestions.Append({Ip, mRetryCount, mNow + mRetryTimeOut}));
      Ask(Ip);
    }
    TRY(Resolved != nullptr ? mWaiters.Append({Ip, Resolved, Answer}) : EFI_SUCCESS);
    return EFI_NOT_READY;
  }

  EFI_STATUS Cancel(const void* Target, EFI_EVENT Resolved) {
    if ((Target == nullptr) != (Resolved == nullptr)) {
      return EFI_INVALID_PARAMETER;
    }
    if (!IsListening()) {
      return EFI_NOT_STARTED;
    }
    const bool Found = Release({}, [&](const Waiter& Next) {
      return Target == nullptr ||
             (Next.Resolved == Resolved && Next.Ip == LoadUnaligned<EFI_IPv4_ADDRESS>(Target));
    });
    RunDeferredCalls();
    return Found ? EFI_SUCCESS : EFI_NOT_FOUND;
  }

  void OnFrame(const EthernetHeader& Header, ByteSpan Payload) override {
    if (Header.Type != EtherTypeArp) {
      return;
    }
    const Result<ArpPacket> Packet = ReadAt<ArpPacket>(Payload);
    if (!Packet || !SameBytes(BytesOf(Packet->Format), BytesOf(ArpFormat{})) ||
        IsGroupAddress(Packet->Sender.Hardware) || Packet->Sender.Ip == mIp) {
      return;
    }
    const bool IsForUs = Packet->Target.Ip == mIp;
    if (IsForUs || Find(Packet->Sender.Ip) != nullptr) {
      Learn(Packet->Sender);
    }
    if (IsForUs && Packet->Operation == ArpRequest) {
      Send(Packet->Sender.Hardware, ArpReply, Packet->Sender);
    }
  }

  void OnTick() override {
    mNow += TickPeriod;
    for (UINTN Index = mQuestions.size(); Index-- > 0;) {
      Question& Open = mQuestions[Index];
      if (mNow < Open.Due) {
        continue;
      }
      if (Open.RetriesLeft == 0) {
        Settle({.Ip = Open.Ip});
      } else {
        Open = {Open.Ip, Open.RetriesLeft - 1, mNow + mRetryTimeOut};
        Ask(Open.Ip);
      }
    }
  }

  Neighbour* Find(EFI_IPv4_ADDRESS Ip) {
    return FindIf(mCache,
                  [&](const Neighbour& Next) { return Next.Addresses.Ip == Ip && mNow < Next.Expiry; });
  }

  std::optional<EthernetAddress> LookUp(EFI_IPv4_ADDRESS Ip) {
    if (const Neighbour* Known = Find(Ip)) {
      return Known->Addresses.Hardware;
    }
    if (Ip == mIp) {
      return mLink.Address();
    }
    return ToHostOrder(Ip) == Ip4AllOnes ? std::optional(EthernetBroadcast) : std::nullopt;
  }

  // The cache is kept oldest first.
  void Learn(const Station& Heard) {
    mCache.EraseIf([&](const Neighbour& Next) { return Next.Addresses.Ip == Heard.Ip; });
    if (mCache.size() == LargestCache) {
      mCache.Erase(0);
    }
    Ignore(mCache.Append({Heard, mNow + mEntryTimeOut}));
    Settle(Heard);
  }

  void Settle(const Station& Answer) {
    mQuestions.EraseIf([&](const Question& Next) { return Next.Ip == Answer.Ip; });
    Release(Answer.Hardware, [&](const Waiter& Next) { return Next.Ip == Answer.Ip; });
  }

  // Answers the chosen waiters, and tells whether there were any.
  bool Release(const EthernetAddress& Answer, FunctionRef<bool(const Waiter&)> IsChosen) {
    for (const Waiter& Next : mWaiters) {
      if (IsChosen(Next)) {
        StoreUnaligned(Next.Answer, Answer);
        Ignore(gBS->SignalEvent(Next.Resolved));
      }
    }
    return mWaiters.EraseIf(IsChosen) != 0;
  }

  void Ask(EFI_IPv4_ADDRESS Ip) { Send(EthernetBroadcast, ArpRequest, {.Ip = Ip}); }

  // A packet that cannot be sent is as good as lost.
  void Send(const EthernetAddress& Destination, UINT16 Operation, const Station& Target) {
    const ArpPacket Packet{{}, Operation, {mLink.Address(), mIp}, Target};
    Ignore(mLink.Send(Destination, EtherTypeArp, BytesOf(Packet)));
  }

  void Reset() {
    mLink.StopListening(*this);
    Release({}, [](const Waiter&) { return true; });
    mQuestions = {};
    mCache = {};
  }

  Link& mLink;
  EFI_IPv4_ADDRESS mIp{};
  UINT64 mEntryTimeOut = 0;
  UINT32 mRetryCount = 0;
  UINT64 mRetryTimeOut = 0;
  UINT64 mNow = 0;
  Vector<Neighbour> mCache;
  Vector<Question> mQuestions;
  Vector<Waiter> mWaiters;
};

}  // namespace

constexpr ChildKind ArpChildren = ChildKind::Of<EFI_ARP_SERVICE_BINDING_PROTOCOL, Arp>();

}  // namespace services
