// A service's child of the managed network, which all its interfaces share: the one pending receive, and
// the frames on their way out.
#pragma once

#include "base/function_ref.h"
#include "ipv4_stack/child.h"
#include "ipv4_stack/completion.h"
#include "net/service_child.h"
#include "uefi/simple_network.h"

inline constexpr UINT16 Ip4EtherType = 0x0800;

struct IP4_LINK_TX_TOKEN;

// Ends a frame, or keeps it for the next one, with its completion's event.
struct FrameRelease {
  void operator()(IP4_LINK_TX_TOKEN* Frame) const;
};

// One frame. It is always on one list, which owns it: an ARP queue's, or one of the link's two.
struct IP4_LINK_TX_TOKEN {
  using Holder = std::unique_ptr<IP4_LINK_TX_TOKEN, FrameRelease>;

  enum class Step : UINT8 {
    Transmit,  // hand it to the managed network
    Fail,      // complete it with the token's status
    Recall,    // the managed network has it, and is asked to give it back
  };

  LIST_LINK Link;
  const IP4_LINK_INTERFACE* Interface;  // only compared
  IP4_TX_WRAP* Wrap;                    // null for the service's own datagrams; the packet keeps it alive
  Step NextStep = Step::Transmit;
  // Aligned to a word, so that a link that keeps the payloads of its frames aligned copies it by words.
  alignas(8) Ip4WireHeader Header;
  NBUF Packet;
  EFI_MAC_ADDRESS DstMac{};
  EFI_MAC_ADDRESS SrcMac;
  Completion Done;
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN MnpToken{.Status = EFI_NOT_READY};
  UINTN FragmentRoom = 0;  // the most that MnpTxData's table holds
  EFI_MANAGED_NETWORK_TRANSMIT_DATA MnpTxData;

  ByteSpan KeptBytes() const { return RecordBytes(*this); }
};

using FrameList = List<&IP4_LINK_TX_TOKEN::Link>;

// Ends the frames that were kept for use again. Only the driver's unloading does so.
void Ip4FreeSpareFrames();

using FrameFilter = FunctionRef<bool(const IP4_LINK_TX_TOKEN& Frame)>;

class Ip4Link : Pinned {
public:
  using FrameHandler = void (*)(IP4_SERVICE_CONTEXT& Service, Result<NBUF> Frame);

  Ip4Link(IP4_SERVICE_CONTEXT& Service, FrameHandler OnFrame) : mService(Service), mOnFrame(OnFrame) {}
  ~Ip4Link();

  EFI_STATUS Open(EFI_HANDLE Controller);

  // Every received packet must have gone. Afterwards the members give EFI_NOT_STARTED.
  void Close();

  EFI_HANDLE ChildHandle() const { return mChild.Handle(); }

  // As it was when the link was opened.
  const EFI_SIMPLE_NETWORK_MODE& SnpMode() const { return mSnpMode; }

  EFI_STATUS GetModeData(EFI_MANAGED_NETWORK_CONFIG_DATA* Config, EFI_SIMPLE_NETWORK_MODE* Mode) const;
  EFI_STATUS Poll() const;
  bool IsPromiscuous() const { return mConfigData.EnablePromiscuousReceive; }
  EFI_STATUS SetPromiscuous(bool Wanted);
  Result<EFI_MAC_ADDRESS> Ip4MulticastLinkAddress(UINT32 Group) const;

  // A filter that is already as wanted is a success.
  EFI_STATUS OpenFilter(EFI_MAC_ADDRESS Group) const;
  EFI_STATUS CloseFilter(EFI_MAC_ADDRESS Group) const;

  // Arms the receive, unless it is pending. The handler is called once, and never from within this call.
  EFI_STATUS Ip4StartLinkReceive();

  // A frame that takes Packet, with the header that Head and Options give it written into the frame itself
  // (see Ip4PutHeader). If it is not sent after all, the caller takes the packet back.
  static Result<IP4_LINK_TX_TOKEN::Holder> Ip4NewLinkTxToken(const IP4_HOST_HEADER& Head,
                                                             const Ip4Options& Options, NBUF& Packet);

  // Takes the frame, unless it fails.
  EFI_STATUS Transmit(IP4_LINK_TX_TOKEN::Holder& Frame);

  // Work on several frames goes in two stages, because every step may run a client's callback. First the
  // frames are scheduled, which calls nobody; then `RunSchedule` takes them off one by one.
  void ScheduleTransmit(FrameList& Waiting, const EFI_MAC_ADDRESS& DstMac);
  void ScheduleFailure(FrameList& Waiting, EFI_STATUS IoStatus, FrameFilter IsMeant);
  void ScheduleCancel(const IP4_LINK_INTERFACE& Interface, EFI_STATUS IoStatus, FrameFilter IsMeant);
  void RunSchedule();

private:
  Result<EFI_MANAGED_NETWORK_PROTOCOL*> Mnp() const;
  Result<NBUF> TakeReceivedFrame();
  static void Ip4RxTokenDone(Ip4Link& Link);

  IP4_SERVICE_CONTEXT& mService;
  FrameHandler mOnFrame;
  ServiceChild mChild;
  OpenedProtocol<EFI_MANAGED_NETWORK_PROTOCOL> mMnp;
  EFI_MANAGED_NETWORK_CONFIG_DATA mConfigData{.ProtocolTypeFilter = Ip4EtherType,
                                              .EnableUnicastReceive = true,
                                              .EnableMulticastReceive = true,
                                              .EnableBroadcastReceive = true,
                                              .FlushQueuesOnReset = true};
  EFI_SIMPLE_NETWORK_MODE mSnpMode{};

  EFI_MANAGED_NETWORK_COMPLETION_TOKEN mRxToken{};
  Completion mReceived;
  bool mIsReceiving = false;

  FrameList mSentFrames;
  FrameList mScheduled;
};
