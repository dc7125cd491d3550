// A service's IPv4 configuration: the data items behind its EFI_IP4_CONFIG2_PROTOCOL, its DHCPv4 exchange
// and its form. Addresses inside the items are in network byte order.
#pragma once

#include "base/event.h"
#include "base/list.h"
#include "hii/form_set.h"
#include "net/service_child.h"
#include "uefi/dhcp4.h"
#include "uefi/ip4_config2.h"

struct IP4_SERVICE_CONTEXT;

struct IP4_CFG_DATA_ITEM {
  EFI_STATUS Status = EFI_NOT_FOUND;  // EFI_NOT_READY during a set, and after a failed one its error
  bool IsVolatile = false;            // not written to the variable
  Vector<EFI_EVENT> EventMap;
  Buffer Data;  // unused for the interface information and the policy, which are fields of the instance

  template <typename T>
  std::span<const T> Elements() const {
    return {reinterpret_cast<const T*>(Data.data()), Data.size() / sizeof(T)};
  }
};

// Members go in reverse: the event last, since stopping the exchange may still signal it.
struct Ip4DhcpExchange {
  Event DhcpDoneEvent;
  ServiceChild Child;
  OpenedProtocol<EFI_DHCP4_PROTOCOL> Dhcp4;
};

struct IP4_CFG_FORM_CONTEXT {
  static constexpr UINT32 ExpectedSignature = Signature32("IFCI");

  UINT32 Signature = ExpectedSignature;
  EFI_HII_CONFIG_ACCESS_PROTOCOL ConfigAccess{};
  PublishedFormSet FormSet;
};

struct IP4_CFG_INSTANCE : Pinned {
  static constexpr UINT32 ExpectedSignature = Signature32("IPC2");

  explicit IP4_CFG_INSTANCE(IP4_SERVICE_CONTEXT& Owner) : Service(Owner) {}

  UINT32 Signature = ExpectedSignature;
  IP4_SERVICE_CONTEXT& Service;
  bool Initialized = false;
  LIST_LINK Link{};
  UINT16 IfIndex = 0;  // the lowest number that no other instance had

  EFI_IP4_CONFIG2_PROTOCOL Config2Protocol{};
  EFI_IP4_CONFIG2_INTERFACE_INFO InterfaceInfo{};
  EFI_IP4_CONFIG2_POLICY Policy = Ip4Config2PolicyStatic;
  std::array<IP4_CFG_DATA_ITEM, Ip4Config2DataTypeMaximum> DataItem;

  Event DhcpArrivalEvent;  // while an exchange waits for the DHCPv4 service to be installed
  Ip4DhcpExchange Dhcp;
  bool DhcpBound = false;  // the last exchange gave a lease

  IP4_CFG_FORM_CONTEXT FormContext;
};

// Loads the stored items, or stores the defaults. They take effect only when they are replayed.
EFI_STATUS Ip4CfgInitInstance(IP4_CFG_INSTANCE& Instance);
void Ip4CfgCleanInstance(IP4_CFG_INSTANCE& Instance);

// The bytes of any item but the interface information.
ByteSpan Ip4CfgItemBytes(const IP4_CFG_INSTANCE& Instance, EFI_IP4_CONFIG2_DATA_TYPE Type);

void Ip4CfgSignalEvents(const IP4_CFG_DATA_ITEM& Item);

// Makes it an item that was never set.
void Ip4CfgClearItem(IP4_CFG_DATA_ITEM& Item);
