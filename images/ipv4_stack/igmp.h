// The multicast groups that a service's children have joined, and IGMP versions 1 and 2 (RFC 1112, RFC 2236)
// on their behalf. Addresses are in host byte order.
#pragma once

#include "ipv4_stack/datagram.h"

struct IP4_SERVICE_CONTEXT;

struct IP4_IGMP_GROUP {
  UINT32 Address;
  UINTN RefCnt = 1;
  Lifetime DelayTime{0};  // until a report is due
  bool IsReportDue = false;
  bool ReportByUs = false;  // the last report on the link was this host's
  EFI_MAC_ADDRESS Mac;
};

struct IP4_IGMP_STATE {
  Lifetime Igmpv1QuerySeen;       // while it runs, version 1 is spoken
  Vector<IP4_IGMP_GROUP> Groups;  // the newest first
};

IP4_IGMP_GROUP* Ip4LookupGroup(IP4_IGMP_STATE& IgmpCtrl, UINT32 Address);

// Joins the all-systems group, without a report.
EFI_STATUS Ip4IgmpStart(IP4_SERVICE_CONTEXT& Service);

// A failure of either changes nothing.
EFI_STATUS Ip4IgmpJoin(IP4_SERVICE_CONTEXT& Service, UINT32 Address);
EFI_STATUS Ip4IgmpLeave(IP4_SERVICE_CONTEXT& Service, UINT32 Address);

EFI_STATUS Ip4IgmpInput(IP4_IGMP_STATE& IgmpCtrl, const NBUF& Packet);
void Ip4IgmpTick(IP4_SERVICE_CONTEXT& Service);
