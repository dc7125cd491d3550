/*
 * Sends echo requests a second apart, matches the replies to them and prints the totals. PingRun
 * opens the child and starts a PING_CONTEXT, whose timer and receive notifications do the work at
 * TPL_CALLBACK while WaitForTheEnd polls the child. A request waits in mTxList until a reply or a
 * timeout settles it, and either one raises mRxCount. The run ends when mRxCount reaches the
 * number ordered, when the user breaks in, or when receiving can't be armed again.
 */
#include "shell/commands/network/ping_run.h"

#include "base/tpl.h"
#include "net/checksum.h"
#include "net/netbuf.h"
#include "shell/commands/network/messages.h"
#include "shell/commands/network/ping_clock.h"

namespace shell::network {
namespace {

// Checked once a second, so a request may be reported up to about a second after this has passed.
constexpr UINT32 TimeoutMilliseconds = 5000;

struct EchoTypes {
  UINT8 Request;
  UINT8 Reply;
};
constexpr EchoTypes IcmpEcho{8, 0};
constexpr EchoTypes Icmp6Echo{128, 129};

// Zeros follow it. The peer only gives the last two back, so they stay little-endian.
struct EchoHeader {
  UINT8 Type;
  UINT8 Code;
  UINT16 Checksum;
  UINT16 Identifier;
  UINT16 SequenceNum;
  UINT32 TimeStamp;
};
// The header is copied to the wire as it lies in memory, so there must be no padding: 1 + 1 + 2 +
// 2 + 2 + 4 = 12.
static_assert(sizeof(EchoHeader) == 12);

// A request that has been neither answered nor given up.
struct PING_TX_RECORD {
  UINT16 SequenceNum;
  UINT32 TimeStamp;
  Buffer Message;
  Event Sent;
  IpTransmission Sending;
};

// An EVT_NOTIFY_SIGNAL event needs a function, but there is nothing to do here: the token's status
// already says that the request was sent.
void PingOnRequestSent(EFI_EVENT, void*) {}

// It may be spread over several fragments.
std::optional<EchoHeader> HeaderOf(const IpArrival& Arrival) {
  EchoHeader Header{};
  MutableByteSpan Missing = MutableBytesOf(Header);
  for (const NetworkFragment& Piece : Arrival.Fragments) {
    // Missing is the part of the header still to be filled. With pieces of 5 and 11 bytes it
    // shrinks from 12 to 7 and then to 0. If the pieces run out first, there is no header.
    Missing = Missing.subspan(CopyBytes(Missing, FragmentBytes(Piece)));
  }
  return Missing.empty() ? std::optional(Header) : std::nullopt;
}

// The requests and the counters change only at TPL_CALLBACK.
class PING_CONTEXT : Pinned {
public:
  PING_CONTEXT(Invocation& Call, const PingOrder& Order, PingChild Child)
      : mCall(Call), mOrder(Order), mChild(std::move(Child)) {}

  ~PING_CONTEXT() {
    // No notification may run while the requests and the receive token are taken apart.
    const RaisedTpl Raised(TPL_CALLBACK);
    mSendTimer = {};
    while (!mTxList.empty()) {
      PingDestroyTxInfo(0);
    }
    if (mRxEvent) {
      mChild.Cancel(mRxToken);
      // A datagram may have arrived without its notification having run. Its buffer goes back to
      // the driver here.
      if (const std::optional<IpArrival> Unread = mChild.TakeArrival(mRxToken)) {
        Ignore(gBS->SignalEvent(Unread->Recycle));
      }
    }
    // Closing it also drops the notification that cancelling has queued.
    mRxEvent = {};
  }

  EFI_STATUS Start() {
    // Receiving is armed before anything is sent, so that the first reply finds a token. The clock
    // must also run before the first request, which is stamped with its time.
    TRY(PingArmReceive());
    mSendTimer = TRY(Event::Calling<&PING_CONTEXT::PingOnSecondTimer>(*this, TPL_CALLBACK, EVT_TIMER));
    TRY(mClock.PingStartTickTimer());
    TRY(SendFirstRequest());
    return mSendTimer.SetTimer(TimerPeriodic, Seconds(1));
  }

  void WaitForTheEnd() {
    // The notifications change mRunStatus behind this loop's back, which is why it is volatile.
    while (mRunStatus == EFI_NOT_READY) {
      mChild.Poll();
      if (mCall.BreakRequested()) {
        mRunStatus = EFI_ABORTED;
      }
    }
    mSendTimer = {};
  }

  void PrintTotals() const {
    // mRxCount includes the lost requests, so they are taken off again.
    const UINT32 Received = mRxCount - mFailedCount;
    if (mTxCount != 0) {
      // The division rounds down, so the loss rounds up: with 3 sent and 2 received, 100 - 200 / 3
      // = 34. Requests still open when the user breaks in count as lost.
      mCall.Print(Msg::Totals, mTxCount, Received, 100 - 100 * Received / mTxCount, mRttSum);
    }
    if (Received != 0) {
      const UINT64 Average = mRttSum / Received;
      const UINT32 Tick = mClock.TickPeriod();
      mCall.Print(Msg::RoundTripTimes, mRttMin, mRttMin + Tick, mRttMax, mRttMax + Tick, Average,
                  Average + Tick);
    }
  }

private:
  EchoTypes Types() const { return mChild.Version() == IpChoice::Ip6 ? Icmp6Echo : IcmpEcho; }

  EFI_STATUS PingArmReceive() {
    mRxEvent = TRY(Event::Calling<&PING_CONTEXT::PingOnReplyArrived>(*this, TPL_CALLBACK));
    return mChild.Receive(mRxToken, mRxEvent.Handle(), EFI_NOT_READY);
  }

  EFI_STATUS SendFirstRequest() {
    const EFI_STATUS Status = PingSendEchoRequest();
    // After EFI_NOT_READY nothing has been counted, so the timer tries again with the same
    // sequence number.
    if (!IsError(Status) || Status == EFI_NOT_READY) {
      return EFI_SUCCESS;
    }
    if (Status == EFI_NOT_FOUND) {
      mCall.Print(Msg::NoSources, mOrder.TargetText);
    } else if (Status == EFI_NO_MAPPING) {
      mCall.Print(Msg::NoRoute, mOrder.TargetText, mOrder.SourceText);
    } else {
      mCall.Complain(Msg::NetworkFailed, Status);
    }
    return Status;
  }

  // The reply must find the request listed, however fast it comes.
  EFI_STATUS PingSendEchoRequest() {
    const RaisedTpl Raised(TPL_CALLBACK);
    // Room is made before sending, because once the driver holds the token the record has to be
    // kept.
    TRY(mTxList.Reserve(mTxList.size() + 1));
    Owned<PING_TX_RECORD> Request = TRY(PingNewTransmitToken());
    TRY(mChild.Transmit(Request->Sending, Request->Sent.Handle(), Request->Message));
    ++mTxCount;
    return mTxList.Append(std::move(Request));
  }

  Result<Owned<PING_TX_RECORD>> PingNewTransmitToken() const {
    Owned<PING_TX_RECORD> Request = TRY(New<PING_TX_RECORD>());
    // Numbers start at 1. The switch allows at most 10000 requests, so they fit in 16 bits.
    Request->SequenceNum = static_cast<UINT16>(mTxCount + 1);
    Request->TimeStamp = mClock.PingReadTime();
    EchoHeader Header{
        .Type = Types().Request, .SequenceNum = Request->SequenceNum, .TimeStamp = Request->TimeStamp};
    // The zeros add nothing to the sum. That of ICMPv6 is the IPv6 driver's business.
    if (mChild.Version() == IpChoice::Ip4) {
      // The sum is taken while the checksum field is still zero.
      Header.Checksum = NetChecksumField(NetblockChecksum(BytesOf(Header)));
    }
    Request->Message = TRY(Buffer::OfSize(mOrder.EchoSize));
    CopyBytes(Request->Message, BytesOf(Header));
    Request->Sent = TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, PingOnRequestSent));
    return Request;
  }

  // Even an answered request may still be with the stack: the reply may be early, or forged.
  void PingDestroyTxInfo(UINTN Index) {
    const Owned<PING_TX_RECORD> Request = mTxList.Take(Index);
    if (IsError(Request->Sending.Token.V4.Status)) {
      mChild.Cancel(Request->Sending.Token);
    }
  }

  void PingOnSecondTimer() {
    if (mRunStatus != EFI_NOT_READY) {
      return;
    }
    if (mTxCount < mOrder.SendNum && IsError(PingSendEchoRequest())) {
      // A refused request still uses up its number and counts as sent and lost. Otherwise mRxCount
      // could not reach SendNum.
      mCall.Print(Msg::RequestRefused, ++mTxCount);
      CountLoss();
    }
    // The oldest request is in front, so the first one that is still in time ends the loop.
    while (!mTxList.empty() && mClock.PingCalculateRtt(mTxList.front()->TimeStamp) > TimeoutMilliseconds) {
      mCall.Print(Msg::RequestTimedOut, mTxList.front()->SequenceNum);
      PingDestroyTxInfo(0);
      CountLoss();
    }
  }

  void CountLoss() {
    ++mFailedCount;
    if (++mRxCount == mOrder.SendNum) {
      mRunStatus = EFI_TIMEOUT;
    }
  }

  // It looks again after each datagram, since the next may have been waiting.
  void PingOnReplyArrived() {
    while (const std::optional<IpArrival> Arrival = mChild.TakeArrival(mRxToken)) {
      if (mRunStatus == EFI_NOT_READY) {
        Consider(*Arrival);
        // After the last answer the token isn't armed again, so the next TakeArrival finds nothing
        // and the loop ends.
        if (mRxCount == mOrder.SendNum) {
          mRunStatus = EFI_SUCCESS;
        } else if (IsError(mChild.Receive(mRxToken, mRxEvent.Handle(), EFI_ABORTED))) {
          mRunStatus = EFI_ABORTED;
        }
      }
      // Signalled last, since Consider reads the fragments in the driver's buffer. It is done even
      // when the run is over and the datagram is ignored.
      Ignore(gBS->SignalEvent(Arrival->Recycle));
    }
  }

  void Consider(const IpArrival& Arrival) {
    if (!Arrival.IsIcmpFromTarget || Arrival.Length != mOrder.EchoSize) {
      return;
    }
    const std::optional<EchoHeader> Header = HeaderOf(Arrival);
    // The search comes last because it removes the request that it finds. Anything that isn't a
    // proper reply must be turned away before that.
    if (!Header || Header->Type != Types().Reply || Header->Code != 0 || !PingFindRequestForReply(*Header)) {
      return;
    }
    const UINT32 Rtt = mClock.PingCalculateRtt(Header->TimeStamp);
    mRttSum += Rtt;
    mRttMin = std::min(mRttMin, Rtt);
    mRttMax = std::max(mRttMax, Rtt);
    mCall.Print(Msg::Reply, Arrival.Length, mOrder.TargetText, Header->SequenceNum, Arrival.HopLimit, Rtt,
                Rtt + mClock.TickPeriod());
  }

  // Settles the request that it finds.
  bool PingFindRequestForReply(const EchoHeader& Reply) {
    const auto* Found = FindIf(mTxList, [&](const Owned<PING_TX_RECORD>& Request) {
      // Both values must match. A second reply to the same request finds nothing and is ignored,
      // so with a group target only the first member to answer is counted.
      return Request->SequenceNum == Reply.SequenceNum && Request->TimeStamp == Reply.TimeStamp;
    });
    if (Found == nullptr) {
      return false;
    }
    PingDestroyTxInfo(Found - mTxList.begin());
    ++mRxCount;
    return true;
  }

  Invocation& mCall;
  const PingOrder& mOrder;
  volatile EFI_STATUS mRunStatus = EFI_NOT_READY;
  Vector<Owned<PING_TX_RECORD>> mTxList;  // oldest first
  UINT32 mTxCount = 0;
  UINT32 mRxCount = 0;  // answered or lost
  UINT32 mFailedCount = 0;
  UINT64 mRttSum = 0;
  // Starts at the top so that the first round trip replaces it. It is printed only if there was
  // one.
  UINT32 mRttMin = UINT32_MAX;
  UINT32 mRttMax = 0;
  PingClock mClock;
  Event mSendTimer;
  Event mRxEvent;
  IpToken mRxToken{};
  PingChild mChild;
};

}  // namespace

SHELL_STATUS PingRun(Invocation& Call, const PingOrder& Order) {
  Result<PingChild> Child = PingChild::PingOpenIpChild(Call, Order.Route);
  if (!Child) {
    return SHELL_ACCESS_DENIED;
  }
  Call.Print(Msg::PingStart, Order.TargetText, Order.EchoSize);
  // The context keeps a reference to Order, which must outlive it.
  PING_CONTEXT Private(Call, Order, std::move(*Child));
  if (IsError(Private.Start())) {
    return SHELL_ACCESS_DENIED;
  }
  Private.WaitForTheEnd();
  Private.PrintTotals();
  return SHELL_SUCCESS;
}

}  // namespace shell::network
