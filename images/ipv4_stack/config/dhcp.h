// Getting the default address from the firmware's DHCPv4 service. A child of that service exists only for
// one exchange, so a lease is never renewed. These run at TPL_CALLBACK.
#pragma once

#include "ipv4_stack/config/instance.h"

// Does nothing unless the service is unstarted and no exchange runs. Without a DHCPv4 service it gives
// EFI_UNSUPPORTED, and under the DHCP policy starts when one arrives.
EFI_STATUS Ip4StartDhcpConfig(IP4_CFG_INSTANCE& Instance);

// Ends the running exchange, if there is one.
EFI_STATUS Ip4CfgDestroyDhcp4(IP4_CFG_INSTANCE& Instance);

// Asks for a new lease, after the media has come back.
void Ip4ReconfigDpc(IP4_SERVICE_CONTEXT& Service);
