// The network below and beside IPv4: a driver that gives every Ethernet interface the managed network, ARP,
// DHCPv4 and MTFTP4 services.
#pragma once

#include "uefi/types.h"

namespace services {

EFI_STATUS InstallNetwork();

// Also stops every interface. May follow a failed installation.
void RemoveNetwork();

}  // namespace services
