// Which interface an address belongs to, and what it means there. Addresses are in host byte order, and only
// configured interfaces count. A search that finds nothing gives null.
#pragma once

#include "ipv4_stack/interface.h"

// Its own address, its subnet's broadcast, or neither.
CastType Ip4InterfaceCastType(UINT32 Dst, const IP4_LINK_INTERFACE& Interface);

// For a received datagram.
CastType Ip4ClassifyDestination(IP4_SERVICE_CONTEXT& Service, UINT32 Dst, UINT32 Src);

IP4_LINK_INTERFACE* Ip4InterfaceOfAddress(IP4_SERVICE_CONTEXT& Service, UINT32 Ip);
IP4_LINK_INTERFACE* Ip4InterfaceOfSubnet(IP4_SERVICE_CONTEXT& Service, UINT32 Ip);
IP4_LINK_INTERFACE* Ip4FindStation(IP4_SERVICE_CONTEXT& Service, UINT32 Ip, UINT32 Netmask);

// For a datagram of the service's own.
IP4_LINK_INTERFACE* Ip4PickInterface(IP4_SERVICE_CONTEXT& Service, UINT32 Dst, UINT32 Src);

// Whether a router can have this address, as the interface sees it.
bool Ip4IsNeighbour(UINT32 Ip, const IP4_LINK_INTERFACE& Interface);
