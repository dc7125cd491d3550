// An interface binds one address to the link, and resolves next hops through an ARP child of its own. The
// service holds its default interface, and every configured child holds the one that it uses.
#pragma once

#include "ipv4_stack/link.h"

// The frames that wait for one next hop to be resolved.
struct IP4_ARP_QUEUE {
  using Holder = Owned<IP4_ARP_QUEUE>;

  LIST_LINK Link{};
  FrameList Frames;
  IP4_LINK_INTERFACE* Interface = nullptr;
  Completion OnResolved;
  alignas(UINT32) EFI_IPv4_ADDRESS Ip{};
  EFI_MAC_ADDRESS Mac{};  // zero until ARP fills it
};

struct IP4_LINK_INTERFACE final : Counted {
  static constexpr UINT32 ExpectedSignature = Signature32("IPIF");

  explicit IP4_LINK_INTERFACE(IP4_SERVICE_CONTEXT& Owner);
  ~IP4_LINK_INTERFACE() override;

  UINT32 Signature = ExpectedSignature;
  LIST_LINK Link{};  // in the service's `Interfaces`
  Ref<IP4_SERVICE_CONTEXT> Service;

  // In host byte order.
  UINT32 Ip = 0;
  UINT32 SubnetMask = 0;
  UINT32 SubnetBroadcast = 0;
  bool Configured = false;

  ServiceChild ArpChild;  // none for the address 0
  OpenedProtocol<EFI_ARP_PROTOCOL> Arp;
  List<&IP4_ARP_QUEUE::Link> ArpQues;  // owns them

  EFI_MAC_ADDRESS Mac{};
  EFI_MAC_ADDRESS BroadcastMac{};

  List<&IP4_CHILD_INSTANCE::AddrLink> IpInstances;
  bool PromiscRecv = false;
};

// Unconfigured, and last among the service's interfaces.
Result<Ref<IP4_LINK_INTERFACE>> Ip4NewInterface(IP4_SERVICE_CONTEXT& Service);

// A mask that is not contiguous gives EFI_INVALID_PARAMETER and changes nothing. After any other failure the
// interface has no address.
EFI_STATUS Ip4SetInterfaceAddress(IP4_LINK_INTERFACE& Interface, UINT32 Ip, UINT32 SubnetMask);

// Where the pieces of one datagram go, and whose they are.
struct Ip4Path {
  IP4_LINK_INTERFACE& Interface;
  UINT32 NextHop;
  IP4_TX_WRAP* Wrap;  // null for the service's own
};

// Sends Packet behind the header that Head and Options give it; takes Packet, unless it fails.
EFI_STATUS Ip4TransmitFrame(const Ip4Path& Path, const IP4_HOST_HEADER& Head, const Ip4Options& Options,
                            NBUF& Packet);

// Those that wait end with IoStatus; those that the managed network has end as it says.
void Ip4CancelQueuedFrames(IP4_LINK_INTERFACE& Interface, EFI_STATUS IoStatus, FrameFilter IsMeant);
