// Route tables. The service has one, and so has each configured child; a child on the default address has
// the service's behind its own. A table remembers its answers, and time never makes it forget one.
#pragma once

#include "base/list.h"
#include "base/vector.h"
#include "net/counted.h"
#include "uefi/ip4.h"

struct Ip4Route {
  UINT32 Dest;
  UINT32 Netmask;  // contiguous
  UINT32 NextHop;  // 0 for a direct route
};

struct IP4_RT_ENTRY {
  Ip4Route Route;
  UINTN Tag;  // no other route of the driver's has it
};

struct IP4_RT_CACHE_ENTRY {
  UINT32 Dest;
  UINT32 Src;
  UINT32 NextHop;
  UINTN Tag;  // of the route that gave the answer
};

struct IP4_RT_TABLE final : Counted {
  ~IP4_RT_TABLE() override;

  Vector<IP4_RT_ENTRY> RouteArea;                    // the longest prefix first, then the newest
  std::array<Vector<IP4_RT_CACHE_ENTRY>, 31> Cache;  // in each bucket, the last used first
  Ref<IP4_RT_TABLE> Next;
  LIST_LINK ChainLink{};  // in the `Chained` of Next
  List<&IP4_RT_TABLE::ChainLink> Chained;
};

// It has room for an interface's own routes, so that adding those cannot fail.
Result<Ref<IP4_RT_TABLE>> Ip4NewRouteTable();

// Next is searched after Table, and has no table behind itself.
void Ip4ChainRouteTable(IP4_RT_TABLE& Table, IP4_RT_TABLE& Next);

// EFI_ACCESS_DENIED for a route that is there already. Remembered answers stay as they are.
EFI_STATUS Ip4RouteAdd(IP4_RT_TABLE& Table, const Ip4Route& Route);
EFI_STATUS Ip4RouteDelete(IP4_RT_TABLE& Table, const Ip4Route& Route);

// The next hop, or EFI_NOT_FOUND.
Result<UINT32> Ip4RouteLookup(IP4_RT_TABLE& Table, UINT32 Dest, UINT32 Src);

// The remembered answer, or null. It is valid until the table is next used.
IP4_RT_CACHE_ENTRY* Ip4RouteCacheLookup(IP4_RT_TABLE& Table, UINT32 Dest, UINT32 Src);

EFI_IP4_ROUTE_TABLE Ip4RouteToEfi(const Ip4Route& Route);

// Writes the routes of the table and of the one behind it, in the order in which they are tried.
EFI_STATUS Ip4ExportRouteTable(const IP4_RT_TABLE& Table, Vector<EFI_IP4_ROUTE_TABLE>& Exported);
