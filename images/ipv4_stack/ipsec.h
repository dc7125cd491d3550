// The step through the firmware's IPsec service. Without one, or while it is disabled, it does nothing.
#pragma once

#include "ipv4_stack/child.h"
#include "uefi/ipsec.h"

// Starts and ends watching for the service's arrival.
EFI_STATUS Ip4WatchForIpSec();
void Ip4ForgetIpSec();

enum class IpSecOutcome {
  Passed,     // the datagram goes on, perhaps changed
  Tunnelled,  // its packet now holds a whole datagram with a header of its own, not yet checked
};

// Also sets the service's `MaxPacketSize`, which leaves room for the IPsec headers while the step is active.
Result<IpSecOutcome> Ip4ApplyIpSec(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram,
                                   EFI_IPSEC_TRAFFIC_DIR Direction);
