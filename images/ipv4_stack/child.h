// A child of the IPv4 service: one client's protocol, with its configuration, tokens and queued datagrams.
// Everything here runs at TPL_CALLBACK.
#pragma once

#include "base/event.h"
#include "base/protocol.h"
#include "ipv4_stack/datagram.h"
#include "ipv4_stack/route.h"
#include "uefi/arp.h"
#include "uefi/managed_network.h"

struct IP4_CHILD_INSTANCE;
struct IP4_LINK_INTERFACE;
struct IP4_SERVICE_CONTEXT;

// A transmit token in flight. It stands for the client's bytes, so the token completes when the last packet
// over them has gone, whichever way that happens.
struct IP4_TX_WRAP final : PacketVector {
  IP4_TX_WRAP(IP4_CHILD_INSTANCE& Sender, EFI_IP4_COMPLETION_TOKEN& ClientToken);
  ~IP4_TX_WRAP() override;

  LIST_LINK Link{};
  Ref<IP4_CHILD_INSTANCE> IpInstance;
  EFI_IP4_COMPLETION_TOKEN& Token;
  EFI_STATUS Status = EFI_SUCCESS;  // of the first piece that failed
  Lifetime Life;
  bool HasTimedOut = false;
  bool Sent = false;  // only then does the client hear of it
};

// A datagram for a child: it waits for a receive token, and is then the client's until it is recycled.
struct IP4_RX_WRAP {
  using Holder = PacketRecord<IP4_RX_WRAP>;

  // From its delivery to its recycling. A client that signals twice reaches it while it is kept, so it is
  // the one field that stays readable then.
  bool IsWithClient = false;
  LIST_LINK Link;
  const IP4_SERVICE_CONTEXT* Service;  // whose link the bytes are from; only compared
  NBUF Packet;
  Ip4WireHeader Header;
  EFI_STATUS Status;
  Lifetime Life;
  Event Recycled;
  UINTN FragmentRoom = 0;  // the most that RxData's table holds
  EFI_IP4_RECEIVE_DATA RxData{};

  ByteSpan KeptBytes() const {
    const ByteSpan Whole = RecordBytes(*this);
    return Whole.subspan(static_cast<UINTN>(reinterpret_cast<const UINT8*>(&Link) - Whole.data()));
  }
};

enum class ChildState : UINT8 { Unconfigured, Configured, Destroying };

struct IP4_CHILD_INSTANCE final : Counted {
  static constexpr UINT32 ExpectedSignature = Signature32("IP4P");

  UINT32 Signature = ExpectedSignature;
  EFI_IP4_PROTOCOL Ip4Proto{};
  EFI_HANDLE Handle = nullptr;
  ChildState State = ChildState::Unconfigured;
  Ref<IP4_SERVICE_CONTEXT> Service;
  LIST_LINK Link{};  // in the service's `Children`, which holds a reference

  Vector<EFI_IP4_COMPLETION_TOKEN*> RxTokens;
  List<&IP4_TX_WRAP::Link> TxTokens;
  List<&IP4_RX_WRAP::Link> Received;  // owns them
  UINTN ReceivedCount = 0;
  UINTN DroppedDatagrams = 0;  // turned away because Received was full, or not made ready for want of memory

  // A configured child has both.
  Ref<IP4_LINK_INTERFACE> Interface;
  Ref<IP4_RT_TABLE> RouteTable;
  LIST_LINK AddrLink{};  // in the interface's `IpInstances`

  Vector<EFI_IP4_ROUTE_TABLE> EfiRouteTable;
  Vector<EFI_IPv4_ADDRESS> Groups;
  EFI_IP4_CONFIG_DATA ConfigData{};

  // Opened only to tell the driver model what this child depends on.
  OpenedProtocol<EFI_MANAGED_NETWORK_PROTOCOL> Mnp;
  OpenedProtocol<EFI_ARP_PROTOCOL> Arp;
};

// Whether it is on the default address, and that is not known yet.
bool Ip4AwaitsAddress(const IP4_CHILD_INSTANCE& Child);

// EFI_NO_MAPPING leaves the child configured, waiting for the default address.
EFI_STATUS Ip4InstanceApplyConfig(IP4_CHILD_INSTANCE& Child, const EFI_IP4_CONFIG_DATA& Config);

// Takes away all that configuring and using the child gave it. Its state must no longer say configured.
EFI_STATUS Ip4ResetChild(IP4_CHILD_INSTANCE& Child);

// Records that the child uses the interface's ARP child, if there is one.
EFI_STATUS Ip4OpenArpForChild(IP4_CHILD_INSTANCE& Child, const IP4_LINK_INTERFACE& Interface);

// Null stands for every token.
EFI_STATUS Ip4CancelToken(IP4_CHILD_INSTANCE& Child, const EFI_IP4_COMPLETION_TOKEN* Token);

EFI_STATUS Ip4InstanceJoin(IP4_CHILD_INSTANCE& Child, EFI_IPv4_ADDRESS Group);
EFI_STATUS Ip4InstanceLeave(IP4_CHILD_INSTANCE& Child, EFI_IPv4_ADDRESS Group);
EFI_STATUS Ip4InstanceLeaveAll(IP4_CHILD_INSTANCE& Child);
