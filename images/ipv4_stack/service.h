// The IPv4 service of one network controller, which owns everything that is built for it.
#pragma once

#include "base/string.h"
#include "ipv4_stack/config/instance.h"
#include "ipv4_stack/igmp.h"
#include "ipv4_stack/interface.h"
#include "ipv4_stack/reassembly.h"
#include "uefi/driver_model.h"

enum class ServiceState : UINT8 {
  Unstarted,
  Started,     // a DHCPv4 exchange has been started for the default address
  Configured,  // the default interface has its address
  Destroying,
};

struct IP4_SERVICE_CONTEXT final : Counted {
  static constexpr UINT32 ExpectedSignature = Signature32("IP4S");

  explicit IP4_SERVICE_CONTEXT(EFI_HANDLE NetworkController);
  ~IP4_SERVICE_CONTEXT() override;

  UINT32 Signature = ExpectedSignature;
  EFI_SERVICE_BINDING_PROTOCOL ServiceBinding;
  ServiceState State = ServiceState::Unstarted;
  EFI_HANDLE Controller;
  Ip4Link Link;

  List<&IP4_CHILD_INSTANCE::Link> Children;
  List<&IP4_LINK_INTERFACE::Link> Interfaces;  // the default one first

  // Both are there from building to tearing down.
  Ref<IP4_LINK_INTERFACE> DefaultInterface;
  Ref<IP4_RT_TABLE> DefaultRouteTable;

  Ip4ReassemblyTable Assemble;
  IP4_IGMP_STATE IgmpCtrl;

  Event Timer;
  Completion ReconfigEvent;  // the media has come back under the DHCP policy
  bool Reconfig = false;     // the next address goes onto a new default interface
  bool MediaPresent = true;

  IP4_CFG_INSTANCE ConfigInstance{*this};
  String MacString;

  // The most data and options in a datagram that is not fragmented: now, and without IPsec.
  UINT32 MaxPacketSize = 0;
  UINT32 OldMaxPacketSize = 0;
};

// A service's interfaces hold it, so it lives until it is torn down.
Result<Ref<IP4_SERVICE_CONTEXT>> Ip4BuildService(EFI_HANDLE Controller);
void Ip4TearDownService(IP4_SERVICE_CONTEXT& Service);

bool Ip4AnyServiceLeft();

// Starts the timer that ages what waits, sends IGMP's reports and watches the media.
EFI_STATUS Ip4StartServiceTimer(IP4_SERVICE_CONTEXT& Service);

// A default interface without an address, and an empty route table. They are made before anything is given
// up, so that a lack of memory changes nothing.
struct Ip4Defaults {
  Ref<IP4_LINK_INTERFACE> Interface;
  Ref<IP4_RT_TABLE> RouteTable;
};
Result<Ip4Defaults> Ip4NewDefaults(IP4_SERVICE_CONTEXT& Service);

// The children of the old default interface stay on it. The service is unstarted afterwards.
void Ip4ReplaceDefaults(IP4_SERVICE_CONTEXT& Service, Ip4Defaults Fresh);

// Makes the link promiscuous if, and only if, a child asks for that.
EFI_STATUS Ip4ConfigureLink(IP4_SERVICE_CONTEXT& Service);
